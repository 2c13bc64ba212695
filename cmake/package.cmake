# The Debian package: cpack -G DEB in the build folder makes asobako_VERSION_ARCH.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${TK_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${TK_PACKAGE_VERSION})
set(CPACK_PACKAGE_VENDOR "The ${TK_PACKAGE_NAME} developers")
set(CPACK_PACKAGE_CONTACT ${TK_MAINTAINER})
# The summary and description are debian/control's.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${TK_PACKAGE_SUMMARY})
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION ${TK_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_PACKAGE_SECTION ${TK_PACKAGE_SECTION})
set(CPACK_DEBIAN_PACKAGE_PRIORITY ${TK_PACKAGE_PRIORITY})
if(TK_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TK_HOMEPAGE})
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# Libraries from the programs' own links (the sound server's client, the decoders); then what
# debian/control names beside them: what they only load at run time, a font with Japanese glyphs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${TK_PACKAGE_DEPENDS}")
# The menu entries are written at install time with the installed programs' paths: DESTDIR keeps
# the prefix /usr while the files go to CPack's staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)

# The check of the package: build it, unpack it, validate what it installs, then start every
# installed program from a folder without media (tests/package).
if(TARGET tk_e2e_harness)
  set(tk_package_check ${CMAKE_BINARY_DIR}/package_check)
  add_test(NAME package.build COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/check_package.sh ${CMAKE_BINARY_DIR} ${tk_package_check})
  set_tests_properties(package.build PROPERTIES FIXTURES_SETUP tk_package LABELS e2e)
  add_executable(package_tests ${CMAKE_SOURCE_DIR}/tests/package/installed_games_test.cpp)
  target_link_libraries(package_tests PRIVATE tk_e2e_harness GTest::gtest GTest::gtest_main)
  list(JOIN tk_installed_programs "," tk_packaged)
  target_compile_definitions(package_tests PRIVATE TK_PACKAGE_ROOT="${tk_package_check}/root"
    TK_PACKAGED_PROGRAMS="${tk_packaged}" TK_APP_ID_PREFIX="${TK_APP_ID_PREFIX}" TK_BIN_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(package_tests TEST_PREFIX "package." DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS e2e FIXTURES_REQUIRED tk_package)
endif()
