# Nearly every one of our sources starts with the same framework and standard headers; parsing
# them once per target halves the compile time of our code. The framework's module sources set
# their own configuration before including those headers, so they compile as they are.
set(TAVLIN_PRECOMPILED_HEADERS
    <juce_audio_processors/juce_audio_processors.h>
    <juce_audio_formats/juce_audio_formats.h>
    <juce_dsp/juce_dsp.h>
    <algorithm> <array> <atomic> <cmath> <cstdint> <cstring> <functional> <limits> <memory>
    <mutex> <optional> <thread> <utility> <vector>)

# Without the time stamp clang's headers give the same ccache hits as gcc's.
add_compile_options("$<$<COMPILE_LANG_AND_ID:CXX,Clang>:SHELL:-Xclang -fno-pch-timestamp>")

# A target's own header (C++ only), compiled with the target's switches. Targets that share one must share
# the switches that shape the headers (definitions, position-independent code, visibility).
function(tavlin_precompile_headers target)
    target_precompile_headers(${target} PRIVATE ${TAVLIN_PRECOMPILED_HEADERS} ${ARGN})
endfunction()

function(tavlin_share_precompiled_headers from)
    foreach(target IN LISTS ARGN)
        target_precompile_headers(${target} REUSE_FROM ${from})
    endforeach()
endfunction()

# Called once the targets exist.
function(tavlin_framework_without_precompiled_headers)
    file(GLOB_RECURSE _modules "${JUCE_MODULES_DIR}/juce_*/juce_*.cpp")
    set_source_files_properties(${_modules} DIRECTORY "${CMAKE_SOURCE_DIR}"
        PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()
