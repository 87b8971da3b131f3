# `cmake --install` in the layout Linux hosts and desktops look in: the plug-in bundles under
# lib/lv2 and lib/vst3 (the formats' own folder names, not the multiarch library folder), the
# programs under bin, documents, manual pages, desktop entry and icon under share.
set(CMAKE_INSTALL_DOCDIR "share/doc/tavlin" CACHE PATH "Documentation folder")
include(GNUInstallDirs)

find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(_packaging "${CMAKE_SOURCE_DIR}/packaging")
set(_pages "${CMAKE_BINARY_DIR}/packaging")
file(MAKE_DIRECTORY "${_pages}")

# tavlin-chain's page is written from its --help at every build of the tool, so the two cannot
# drift apart; the Standalone's page is ours.
add_custom_command(OUTPUT "${_pages}/tavlin-chain.1.gz"
    COMMAND Python3::Interpreter "${_packaging}/manpage.py" help $<TARGET_FILE:tavlin-chain>
            "${PROJECT_VERSION}" "${_pages}/tavlin-chain.1.gz"
    DEPENDS tavlin-chain "${_packaging}/manpage.py"
    VERBATIM)
add_custom_command(OUTPUT "${_pages}/tavlin.1.gz"
    COMMAND Python3::Interpreter "${_packaging}/manpage.py" copy "${_packaging}/tavlin.1"
            "${PROJECT_VERSION}" "${_pages}/tavlin.1.gz"
    DEPENDS "${_packaging}/tavlin.1" "${_packaging}/manpage.py"
    VERBATIM)
# Debian's change record, one entry for the version built.
string(REGEX REPLACE "^mailto:" "" _maker_address "${TAVLIN_MAKER_EMAIL}")
string(TIMESTAMP TAVLIN_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file("${_packaging}/changelog.in" "${_pages}/changelog" @ONLY)
add_custom_command(OUTPUT "${_pages}/changelog.gz"
    COMMAND Python3::Interpreter "${_packaging}/manpage.py" copy "${_pages}/changelog"
            "${PROJECT_VERSION}" "${_pages}/changelog.gz"
    DEPENDS "${_pages}/changelog" "${_packaging}/manpage.py"
    VERBATIM)
add_custom_target(tavlin_manual_pages ALL
    DEPENDS "${_pages}/tavlin-chain.1.gz" "${_pages}/tavlin.1.gz" "${_pages}/changelog.gz")

# What is installed resolves its symbols and protects its relocations at load time, as Debian
# asks of what it ships; it costs a link, not a compile.
foreach(_shipped Tavlin_LV2 Tavlin_VST3 Tavlin_Standalone tavlin-chain)
    if(TARGET ${_shipped})
        target_link_options(${_shipped} PRIVATE -Wl,-z,relro -Wl,-z,now)
    endif()
endforeach()

set(TAVLIN_LV2_INSTALL_DIR "lib/lv2")
set(TAVLIN_VST3_INSTALL_DIR "lib/vst3")

install(DIRECTORY "$<TARGET_FILE_DIR:Tavlin_LV2>" DESTINATION "${TAVLIN_LV2_INSTALL_DIR}" USE_SOURCE_PERMISSIONS)
install(DIRECTORY "$<GENEX_EVAL:$<TARGET_PROPERTY:Tavlin_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>"
        DESTINATION "${TAVLIN_VST3_INSTALL_DIR}" USE_SOURCE_PERMISSIONS)
install(PROGRAMS "$<TARGET_FILE:Tavlin_Standalone>" DESTINATION "${CMAKE_INSTALL_BINDIR}" RENAME tavlin)
install(TARGETS tavlin-chain RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")

# The bundles and the renamed program are copied as files, which `--strip` leaves alone; the
# section removal is what Debian strips too.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        set(_root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
        foreach(_file \"${TAVLIN_LV2_INSTALL_DIR}/Tavlin.lv2/libTavlin.so\"
                      \"${TAVLIN_VST3_INSTALL_DIR}/Tavlin.vst3/Contents/${CMAKE_SYSTEM_PROCESSOR}-linux/Tavlin.so\"
                      \"${CMAKE_INSTALL_BINDIR}/tavlin\" \"${CMAKE_INSTALL_BINDIR}/tavlin-chain\")
            execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded --remove-section=.comment
                                    --remove-section=.note \"\${_root}/\${_file}\" COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
    endif()")

install(FILES README.md LICENSE "${_pages}/changelog.gz" DESTINATION "${CMAKE_INSTALL_DOCDIR}")
install(FILES "${_pages}/tavlin-chain.1.gz" "${_pages}/tavlin.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${_packaging}/tavlin.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${_packaging}/tavlin.svg" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
