# Local sanitizer builds:  -DTAVLIN_SANITIZER=address  (ASan + UBSan)  or  =thread  (TSan).
set(TAVLIN_SANITIZER "" CACHE STRING "Sanitizer: empty, address or thread")
set_property(CACHE TAVLIN_SANITIZER PROPERTY STRINGS "" address thread)

if(TAVLIN_SANITIZER STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
elseif(TAVLIN_SANITIZER STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(NOT TAVLIN_SANITIZER STREQUAL "")
    message(FATAL_ERROR "TAVLIN_SANITIZER must be empty, 'address' or 'thread'")
endif()

option(TAVLIN_SANITIZE_FRAMEWORK "With TAVLIN_SANITIZER=address: instrument the JUCE modules too" ON)

# Called once the targets exist: compiles the JUCE modules without ASan and UBSan when asked.
function(tavlin_leave_framework_uninstrumented)
    if(TAVLIN_SANITIZER STREQUAL "address" AND NOT TAVLIN_SANITIZE_FRAMEWORK)
        file(GLOB _modules "${JUCE_MODULES_DIR}/juce_*/juce_*.cpp" "${CMAKE_SOURCE_DIR}/tools/tooling-modules/*.cpp")
        set_source_files_properties(${_modules} DIRECTORY "${CMAKE_SOURCE_DIR}"
            PROPERTIES COMPILE_OPTIONS "-fno-sanitize=address,undefined")
    endif()
endfunction()
