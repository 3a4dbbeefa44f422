# The Debian package: `cpack -G DEB` in a build folder packs what
# `cmake --install` installs, below /usr, with the game moved to /usr/games.
# Its Depends are worked out by dpkg-shlibdeps (Debian package dpkg-dev) from
# the libraries the programs link, so they name exactly the runtime packages
# of this build's libraries.
set(CPACK_PACKAGE_NAME marblewick)
set(CPACK_PACKAGE_VENDOR "Quillbox Games")
set(CPACK_PACKAGE_HOMEPAGE_URL ${MARBLEWICK_MAKER_SITE})
# The maintainer, the section, the summary and the long description are the
# source package's, in debian/control: the Description line, then the lines
# indented by one space (the long description, in lines of at most 80
# characters as dpkg shows it).
file(STRINGS ${CMAKE_SOURCE_DIR}/debian/control control_lines)
set(in_description FALSE)
set(description_lines "")
foreach(line IN LISTS control_lines)
  if(line MATCHES "^Maintainer: (.*)$")
    set(CPACK_PACKAGE_CONTACT "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^Section: (.*)$")
    set(CPACK_DEBIAN_PACKAGE_SECTION "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^Description: (.*)$")
    set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_MATCH_1}")
    set(in_description TRUE)
  elseif(in_description AND line MATCHES "^ (.*)$")
    list(APPEND description_lines "${CMAKE_MATCH_1}")
  else()
    set(in_description FALSE)
  endif()
endforeach()
string(JOIN "\n" CPACK_DEBIAN_PACKAGE_DESCRIPTION ${description_lines})
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${MARBLEWICK_DEBIAN_RELEASE})
# The game in /usr/games, the tools in /usr/bin (hosts/desktop/install).
set(CPACK_CUSTOM_INSTALL_VARIABLES MARBLEWICK_GAMES_LAYOUT=ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)

add_custom_target(uninstall COMMAND ${CMAKE_COMMAND} -P ${CMAKE_CURRENT_LIST_DIR}/Uninstall.cmake
                  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
                  COMMENT "Removing the files of the last install")
