# A Debian package of what `cmake --install` puts in place, under /usr:
# `cpack` in the build tree writes pithies_<version>_<arch>.deb there.
# Whoever makes the package names themselves in its Maintainer field,
# "Name <address>", here or to cpack (-D PITHIES_PACKAGE_MAINTAINER=...);
# without one cpack stops and says so (packaging/maintainer.cmake).
set(PITHIES_PACKAGE_MAINTAINER "" CACHE STRING "The Maintainer field of the Debian package: Name <address>")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pithies)
set(CPACK_PACKAGE_VENDOR "Pithies maintainers")
set(CPACK_PACKAGE_CONTACT "${PITHIES_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sayings of the day in a framed console window, and tools for the sayings file")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"pithies shows a saying picked at random from a text file of quotations,
under the title of today's weekday, in a centred, double-framed, coloured
window on the terminal or as plain text. psieve sorts such a file into
the sayings that fit a window on the current screen and those that do
not, and paudit lists those that are too wide or too tall for it.
pimport turns collections of quotations, such as the fortune files of
the fortunes packages, into such a file, every saying fitting the
screen.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PITHIES_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The collections the description and pimport(1) point to.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS fortunes-min)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/maintainer.cmake)

# The dependencies come from dpkg-shlibdeps where it can run (it needs
# the file utility too); otherwise they are named by hand: the C library
# for all four programs, and the C++ runtime, which pimport links.
find_program(PITHIES_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(PITHIES_FILE_UTILITY file)
mark_as_advanced(PITHIES_DPKG_SHLIBDEPS PITHIES_FILE_UTILITY)
if(PITHIES_DPKG_SHLIBDEPS AND PITHIES_FILE_UTILITY)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6")
endif()

# Debian's documentation for the package: the copyright file, in the
# machine-readable format, made from the LICENSE file, and the changelog
# of a native package, compressed. Only the package installs them (its
# copyright file holds the licence); an install from the build tree puts
# LICENSE in their place.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" notice "${licence}")
set(PITHIES_COPYRIGHT "${CMAKE_MATCH_1}")
string(FIND "${licence}" "Permission is hereby granted" terms_start)
string(SUBSTRING "${licence}" ${terms_start} -1 terms)
string(STRIP "${terms}" terms)
# A field's text: every line indented by one blank, an empty line as " .".
string(REPLACE "\n\n" "\n.\n" terms "${terms}")
string(REPLACE "\n" "\n " terms "${terms}")
set(PITHIES_LICENCE_TERMS " ${terms}")
set(package_docs ${CMAKE_CURRENT_BINARY_DIR}/packaging)
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${package_docs}/copyright @ONLY)
pithies_gzip(${CMAKE_CURRENT_LIST_DIR}/changelog ${package_docs}/changelog changelog_gz)
add_custom_target(package_changelog ALL DEPENDS ${changelog_gz})
install(FILES ${package_docs}/copyright ${changelog_gz} DESTINATION ${CMAKE_INSTALL_DOCDIR}
  COMPONENT debian EXCLUDE_FROM_ALL)
# The package holds every file of a full install but the licence, and
# the documentation above.
set(CPACK_INSTALL_CMAKE_PROJECTS
  "${CMAKE_BINARY_DIR};${PROJECT_NAME};Unspecified;/"
  "${CMAKE_BINARY_DIR};${PROJECT_NAME};debian;/")

include(CPack)
