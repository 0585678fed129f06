# Installation of the program, its manual page, its copyright file and its changelog, and the
# Debian package made of them.
include(GNUInstallDirs)

# Who answers for a package built here, as Debian's own tools take it: DEBFULLNAME and DEBEMAIL
# (DEBEMAIL may hold the whole "Name <address>").
if(NOT "$ENV{DEBEMAIL}" STREQUAL "")
  if("$ENV{DEBEMAIL}" MATCHES "<")
    set(VELK_DEFAULT_MAINTAINER "$ENV{DEBEMAIL}")
  elseif(NOT "$ENV{DEBFULLNAME}" STREQUAL "")
    set(VELK_DEFAULT_MAINTAINER "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
  else()
    set(VELK_DEFAULT_MAINTAINER "The VELK developers <$ENV{DEBEMAIL}>")
  endif()
else()
  # Otherwise the person building it, at this machine.
  set(VELK_BUILDER "$ENV{SUDO_USER}")
  foreach(name USER LOGNAME)
    if(VELK_BUILDER STREQUAL "")
      set(VELK_BUILDER "$ENV{${name}}")
    endif()
  endforeach()
  if(VELK_BUILDER STREQUAL "")
    set(VELK_BUILDER velk)
  endif()
  cmake_host_system_information(RESULT VELK_BUILD_HOST QUERY FQDN)
  set(VELK_DEFAULT_MAINTAINER "The VELK developers <${VELK_BUILDER}@${VELK_BUILD_HOST}>")
endif()
set(VELK_MAINTAINER "${VELK_DEFAULT_MAINTAINER}" CACHE STRING
  "Name and mail address for the package's Maintainer field and its changelog")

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

# The changelog names the maintainer of this build.
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/docs/changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog @ONLY)
set(VELK_CHANGELOG ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(
  OUTPUT ${VELK_CHANGELOG}
  COMMAND ${VELK_GZIP} -9 -n -k -f ${CMAKE_CURRENT_BINARY_DIR}/changelog
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog
  VERBATIM)
add_custom_target(velk_changelog ALL DEPENDS ${VELK_CHANGELOG})

install(TARGETS velk RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped program keeps nothing it does not run on, as Debian's own packages: the compilers'
# notes (.comment, from the static C++ runtime too) go with the symbols.
find_program(VELK_OBJCOPY NAMES objcopy ${CMAKE_OBJCOPY})
if(VELK_OBJCOPY)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${VELK_OBJCOPY}\" --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/velk\" COMMAND_ERROR_IS_FATAL ANY)
    endif()")
endif()
install(FILES ${VELK_MANPAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/docs/copyright ${VELK_CHANGELOG} DESTINATION ${CMAKE_INSTALL_DOCDIR})
# A made-up course's tees, the form of a tee file to copy from.
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/docs/tees.csv DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velk)
set(CPACK_PACKAGE_VENDOR "The VELK developers")
set(CPACK_PACKAGE_CONTACT "${VELK_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen handicap record for one golfer")
# The long description under the summary, in lines of at most 80 characters.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "VELK keeps the last twenty rounds of one golfer: the date, the adjusted score,
the course rating and the slope of each, with the handicap differential
computed from them. From the lowest differentials it computes the handicap
index, converts it into a course handicap for any slope, and shows and prints
a handicap card. Three help pages explain the golfing terms it uses.
.
It runs in a terminal of at least 80x25 and is driven by function keys and
short typed fields.")
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VELK_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps (dpkg-dev) reads the versions off the libraries; CPack also needs file(1) for
# it. Without them the package names its libraries without versions.
find_program(VELK_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(VELK_FILE_COMMAND file)
if(VELK_DPKG_SHLIBDEPS AND VELK_FILE_COMMAND)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  # What the program links, as dpkg-shlibdeps would name it without versions.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6, libtinfo6")
endif()
include(CPack)

if(TARGET velk_tests)
  add_dependencies(velk_tests velk_manpage velk_changelog)
  target_compile_definitions(velk_tests PRIVATE
    VELK_MAINTAINER="${VELK_MAINTAINER}"
    VELK_BUILD_DIR="${CMAKE_CURRENT_BINARY_DIR}"
    VELK_PROJECT_VERSION="${PROJECT_VERSION}"
    VELK_CMAKE_COMMAND="${CMAKE_COMMAND}"
    VELK_CPACK_COMMAND="${CMAKE_CPACK_COMMAND}")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/pictures.cmake)
