# The plug-in. Its shared-code target `Tavlin` compiles the JUCE modules and all of our
# non-format code once. The VST3, LV2 and Standalone wrappers link it; the tests, the
# benchmarks and the tools link it through `tavlin_core` (cmake/TavlinTooling.cmake).

if(APPLE)
    set(TAVLIN_FORMATS AU VST3 Standalone)
else()
    set(TAVLIN_FORMATS VST3 LV2 Standalone)
endif()

set(TAVLIN_LV2_URI "urn:orlo-audio:tavlin")
# The maker's site and contact, shown by hosts in the plug-in's details.
set(TAVLIN_MAKER_WEBSITE "https://orlo-audio.com" CACHE STRING "The maker's web site")
set(TAVLIN_MAKER_EMAIL "mailto:support@orlo-audio.com" CACHE STRING "The maker's contact (a mailto: link)")

juce_add_plugin(Tavlin
    COMPANY_NAME "ORLO AUDIO"
    COMPANY_WEBSITE "${TAVLIN_MAKER_WEBSITE}"
    COMPANY_EMAIL "${TAVLIN_MAKER_EMAIL}"
    DESCRIPTION "Hear and see what a chain of plug-ins does"
    PRODUCT_NAME "Tavlin"
    VERSION ${PROJECT_VERSION}
    BUNDLE_ID "audio.orlo.tavlin"
    PLUGIN_MANUFACTURER_CODE Orlo
    PLUGIN_CODE Tavl
    FORMATS ${TAVLIN_FORMATS}
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    NEEDS_CURL TRUE
    NEEDS_WEB_BROWSER FALSE
    COPY_PLUGIN_AFTER_BUILD FALSE
    LV2URI "${TAVLIN_LV2_URI}"
    VST3_CATEGORIES Fx Analyzer
    AU_MAIN_TYPE kAudioUnitType_Effect)

# The framework gives each format's target the wrapper sources of every format; those of the
# other formats compile to nothing, but each still parses the framework's headers.
if(NOT APPLE)
    foreach(format IN LISTS TAVLIN_FORMATS)
        get_target_property(_sources juce_audio_plugin_client_${format} INTERFACE_SOURCES)
        list(FILTER _sources INCLUDE REGEX "/juce_audio_plugin_client_${format}\\.cpp$")
        set_property(TARGET juce_audio_plugin_client_${format} PROPERTY INTERFACE_SOURCES ${_sources})
    endforeach()
endif()

if(TARGET Tavlin_LV2)
    # After the framework's own step, which writes the Turtle files.
    add_custom_command(TARGET Tavlin_LV2 POST_BUILD
        COMMAND "${CMAKE_COMMAND}" "-DBUNDLE=$<TARGET_FILE_DIR:Tavlin_LV2>"
                -P "${CMAKE_SOURCE_DIR}/cmake/Lv2Metadata.cmake"
        VERBATIM)
endif()

file(GLOB_RECURSE TAVLIN_SOURCES CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/Source/*.cpp"
    "${CMAKE_SOURCE_DIR}/OrloCommon/*.cpp")
# The harness drives pairs the way a host would; only tests, benchmarks and tools need it.
list(FILTER TAVLIN_SOURCES EXCLUDE REGEX "/Source/Harness/")
target_sources(Tavlin PRIVATE ${TAVLIN_SOURCES})
tavlin_precompile_headers(Tavlin)

if(EXISTS "${CMAKE_SOURCE_DIR}/Resources/BinaryData.cmake")
    include("${CMAKE_SOURCE_DIR}/Resources/BinaryData.cmake")
endif()

target_include_directories(Tavlin PUBLIC
    "${CMAKE_SOURCE_DIR}/Source"
    "${CMAKE_SOURCE_DIR}/OrloCommon")

target_compile_definitions(Tavlin PUBLIC
    # Debian's JUCE writes the product name as the LV2 URI unless the plug-in defines it.
    "JucePlugin_LV2URI=\"${TAVLIN_LV2_URI}\""
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=1
    JUCE_DSP_USE_STATIC_FFTW=1
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    TAVLIN_VERSION_STRING="${PROJECT_VERSION}")

target_link_libraries(Tavlin
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_audio_formats
        juce::juce_audio_devices
        juce::juce_dsp
        juce::juce_gui_extra
        juce::juce_opengl
    PUBLIC
        PkgConfig::TAVLIN_SYSTEM_LIBS
        PkgConfig::TAVLIN_FFTW
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

set_target_properties(Tavlin PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)

# The two framework modules the tooling compiles with other switches (cmake/TavlinTooling.cmake)
# are not in the shared code: the VST3 and LV2 plug-ins link the plug-in's copies below, every
# program that links the tooling (the Standalone included) the tooling's copies. A build of the
# tests alone, as the sanitizer builds are, compiles each module once.
set(TAVLIN_SWITCHED_MODULES juce_audio_processors juce_events)
set(TAVLIN_SWITCHED_MODULE_SOURCES)
foreach(module IN LISTS TAVLIN_SWITCHED_MODULES)
    get_target_property(_sources ${module} INTERFACE_SOURCES)
    list(FILTER _sources INCLUDE REGEX "\\.(cpp|mm)$")
    list(APPEND TAVLIN_SWITCHED_MODULE_SOURCES ${_sources})
    set_property(TARGET ${module} PROPERTY INTERFACE_SOURCES "")
endforeach()

add_library(tavlin_plugin_modules OBJECT ${TAVLIN_SWITCHED_MODULE_SOURCES})
target_include_directories(tavlin_plugin_modules PRIVATE $<TARGET_PROPERTY:Tavlin,INCLUDE_DIRECTORIES>)
target_compile_definitions(tavlin_plugin_modules PRIVATE $<TARGET_PROPERTY:Tavlin,COMPILE_DEFINITIONS>)
target_link_libraries(tavlin_plugin_modules PRIVATE juce::juce_recommended_config_flags)
set_target_properties(tavlin_plugin_modules PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
foreach(format VST3 LV2 AU)
    if(TARGET Tavlin_${format})
        target_link_libraries(Tavlin_${format} PRIVATE tavlin_plugin_modules)
    endif()
endforeach()
