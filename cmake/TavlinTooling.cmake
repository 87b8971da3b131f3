# What tests, benchmarks and tools add to the plug-in's library, and the plug-in itself must not
# carry: hosting of third-party plug-ins, the message loop run on demand (tools and tests pump
# it while instances pair) and the pair harness.
#
# The two JUCE modules those switches change are compiled with them on here; the plug-in's copies
# are compiled apart (cmake/TavlinPlugin.cmake) and the shared code has neither. The switches only
# add declarations; they change no class layout, so the rest of the library links unchanged.
# Only the message loop is allowed to run modally: modal menus and dialogs stay out, so code
# that would open one fails to link instead of blocking a host.
set(TAVLIN_HOSTING_DEFINITIONS JUCE_PLUGINHOST_VST3=1 JUCE_PLUGINHOST_LV2=1)
set(TAVLIN_TOOLING_DEFINITIONS ${TAVLIN_HOSTING_DEFINITIONS} JUCE_MODAL_LOOPS_PERMITTED=1)

add_library(tavlin_hosting_modules OBJECT
    "${CMAKE_SOURCE_DIR}/tools/tooling-modules/juce_events_message_loop.cpp"
    "${JUCE_MODULES_DIR}/juce_audio_processors/juce_audio_processors.cpp"
    "${JUCE_MODULES_DIR}/juce_audio_processors/juce_audio_processors_ara.cpp"
    "${JUCE_MODULES_DIR}/juce_audio_processors/juce_audio_processors_lv2_libs.cpp")
target_include_directories(tavlin_hosting_modules PRIVATE $<TARGET_PROPERTY:Tavlin,INCLUDE_DIRECTORIES>)
target_compile_definitions(tavlin_hosting_modules PRIVATE
    $<TARGET_PROPERTY:Tavlin,COMPILE_DEFINITIONS> ${TAVLIN_HOSTING_DEFINITIONS})
target_link_libraries(tavlin_hosting_modules PRIVATE juce::juce_recommended_config_flags)

file(GLOB TAVLIN_HARNESS_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/Source/Harness/*.cpp")
add_library(tavlin_harness STATIC ${TAVLIN_HARNESS_SOURCES})
target_include_directories(tavlin_harness PUBLIC $<TARGET_PROPERTY:Tavlin,INCLUDE_DIRECTORIES>)
target_compile_definitions(tavlin_harness PUBLIC
    $<TARGET_PROPERTY:Tavlin,COMPILE_DEFINITIONS> ${TAVLIN_TOOLING_DEFINITIONS})
target_link_libraries(tavlin_harness PUBLIC Tavlin PRIVATE juce::juce_recommended_config_flags)
# Compiled with the tooling's switches; the tooling's other libraries use it too.
tavlin_precompile_headers(tavlin_harness)

# Tests, benchmarks and tools link `tavlin_core`.
add_library(tavlin_core INTERFACE)
target_sources(tavlin_core INTERFACE $<TARGET_OBJECTS:tavlin_hosting_modules>)
target_link_libraries(tavlin_core INTERFACE tavlin_harness)

tavlin_leave_framework_uninstrumented()
tavlin_framework_without_precompiled_headers()
