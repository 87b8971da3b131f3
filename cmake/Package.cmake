# The Debian package: `cpack -G DEB` in the build folder packs what `cmake --install` installs,
# under /usr. The runtime dependencies are read from the shared libraries the binaries link
# (dpkg-shlibdeps), so they follow the build machine's Debian release.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavlin)
set(CPACK_PACKAGE_VENDOR "ORLO AUDIO")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "ORLO AUDIO <${_maker_address}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "hear and see what a chain of audio plug-ins does")
# CPack puts the summary first and indents these lines; an empty line becomes " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Tavlin is an LV2 and VST3 plug-in pair: one instance before the plug-ins
under test and one after them. The pair measures the chain's latency,
aligns the bypassed signal with the processed one, matches their levels
and lets the user listen to their difference; its window shows spectra,
the frequency response and waveforms of both signals.

The package also holds the standalone program and tavlin-chain, which
measures a chain of installed plug-ins offline from the command line.

License: GPL-3.0-or-later")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TAVLIN_MAKER_WEBSITE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Debian's machine-readable copyright record, with the licence by its SPDX name.
configure_file("${CMAKE_SOURCE_DIR}/packaging/copyright.in" "${CMAKE_BINARY_DIR}/packaging/copyright" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/packaging/copyright" DESTINATION "${CMAKE_INSTALL_DOCDIR}")

include(CPack)
