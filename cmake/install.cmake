# Installation of the program, its manual page and its copyright file, and the Debian package
# made of them.
include(GNUInstallDirs)

# Installing and packaging take what the build made: the package test runs cpack on the tests'
# own build tree, which must not be rebuilt under the running tests.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)

find_program(VELK_GZIP gzip REQUIRED)
set(VELK_MANPAGE ${CMAKE_CURRENT_BINARY_DIR}/velk.1.gz)
# -n keeps the date out of the archive, so that equal sources give an equal package.
add_custom_command(
  OUTPUT ${VELK_MANPAGE}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/docs/velk.1 ${CMAKE_CURRENT_BINARY_DIR}/velk.1
  COMMAND ${VELK_GZIP} -9 -n -f ${CMAKE_CURRENT_BINARY_DIR}/velk.1
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/docs/velk.1
  VERBATIM)
add_custom_target(velk_manpage ALL DEPENDS ${VELK_MANPAGE})

install(TARGETS velk RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${VELK_MANPAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/docs/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velk)
set(CPACK_PACKAGE_VENDOR "The VELK developers")
set(CPACK_PACKAGE_CONTACT "The VELK developers <velk@example.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen handicap record for one golfer")
set(CPACK_PACKAGE_DESCRIPTION
  "VELK keeps the last twenty rounds of one golfer with their handicap differentials,\
 computes the handicap index and the course handicap for any slope, and shows and prints\
 a handicap card. It runs in a terminal of at least 80x25 and is driven by function keys.")
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The VELK developers <velk@example.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps (dpkg-dev) reads the versions off the libraries; CPack also needs file(1) for
# it. Without them the package names its libraries without versions.
find_program(VELK_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(VELK_FILE_COMMAND file)
if(VELK_DPKG_SHLIBDEPS AND VELK_FILE_COMMAND)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libtinfo6")
endif()
include(CPack)

if(TARGET velk_tests)
  add_dependencies(velk_tests velk_manpage)
  target_compile_definitions(velk_tests PRIVATE
    VELK_BUILD_DIR="${CMAKE_CURRENT_BINARY_DIR}"
    VELK_PROJECT_VERSION="${PROJECT_VERSION}"
    VELK_CMAKE_COMMAND="${CMAKE_COMMAND}"
    VELK_CPACK_COMMAND="${CMAKE_CPACK_COMMAND}")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/pictures.cmake)
