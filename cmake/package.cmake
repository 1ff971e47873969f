# The Debian packages, made by CPack from what `cmake --install` puts in place, one per component:
#   cmake --build build && (cd build && cpack -G DEB)
# gives build/vandrel_<version>_<arch>.deb (the game, component "game") and, where the relay is
# built, build/vandrel-relay_<version>_<arch>.deb (the relay with the browser edition's site,
# component "relay": build the site first, scripts/build-web.sh). One alone:
#   cpack -G DEB -D CPACK_COMPONENTS_ALL=game
# Their library dependencies are worked out by dpkg-shlibdeps.

set(CPACK_PACKAGE_NAME vandrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_GAME_PACKAGE_NAME vandrel)
set(CPACK_DEBIAN_GAME_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGE_CONTACT "Vandrel developers <maintainers@vandrel.example.org>")
# The synopsis goes at the head of each component's own description; CPack would put a package-wide
# summary (CPACK_PACKAGE_DESCRIPTION_SUMMARY) before every component's, so none is set.
set(VANDREL_GAME_SUMMARY "arcade game of light trails for one to four players")
# The synopsis is the summary above; this is the rest.
string(JOIN "\n" CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Each player steers a point that moves one pixel a step across a black arena"
  "and leaves a trail in its colour; whoever meets a pixel that is not black"
  "crashes, and the last rider scores. One to four players share one keyboard,"
  "each may play with a game pad instead, and computer riders may join in."
  "The menus are worked with the mouse, the keys or a pad.")
# Each package's description: its synopsis, then the rest.
set(CPACK_DEBIAN_GAME_DESCRIPTION
  "${VANDREL_GAME_SUMMARY}\n${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://vandrel.example.org/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Folders as Debian expects them, whatever the builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# What a Debian package must carry besides the game: its copyright and changelog. The copyright
# file is machine-readable and holds both licences in full, taken from LICENSE and from the fonts'
# notice beside the font baker, so each text is kept in one place.
function(vandrel_copyright_paragraph file variable)
  file(READ ${file} text)
  string(REGEX REPLACE "\n+$" "" text "${text}")
  # An empty line of the text is a line of one "." in the paragraph; every line is indented.
  string(REPLACE "\n\n" "\n.\n" text "${text}")
  string(REPLACE "\n\n" "\n.\n" text "${text}")
  string(REPLACE "\n" "\n " text "${text}")
  set(${variable} " ${text}" PARENT_SCOPE)
endfunction()
vandrel_copyright_paragraph(${CMAKE_SOURCE_DIR}/LICENSE VANDREL_LICENSE_TEXT)
vandrel_copyright_paragraph(${CMAKE_SOURCE_DIR}/tools/fontbake/OFL-1.1.txt VANDREL_OFL_TEXT)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/tools/fontbake/OFL-1.1.txt)

# A package's papers in its own doc folder: the copyright (font_files: the files that carry the
# baked glyphs) and the changelog with its changes.
function(vandrel_package_papers package component font_files changes)
  set(VANDREL_PACKAGE ${package})
  set(VANDREL_FONT_FILES ${font_files})
  set(VANDREL_CHANGES "${changes}")
  set(dir ${CMAKE_BINARY_DIR}/papers/${package})
  configure_file(${CMAKE_SOURCE_DIR}/assets/copyright.in ${dir}/copyright @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/assets/changelog.in ${dir}/changelog @ONLY)
  add_custom_command(OUTPUT ${dir}/changelog.gz
    COMMAND gzip -9nc ${dir}/changelog > ${dir}/changelog.gz
    DEPENDS ${dir}/changelog)
  add_custom_target(${package}_changelog ALL DEPENDS ${dir}/changelog.gz)
  install(FILES ${dir}/copyright ${dir}/changelog.gz DESTINATION share/doc/${package}
    COMPONENT ${component})
endfunction()
vandrel_package_papers(vandrel game usr/lib/vandrel/vandrel
"  * First packaged release: the game fills every screen, keeps each user's
    settings on a shared install, and installs from a Debian package.")

if(TARGET vandrel-relay)
  include(${CMAKE_CURRENT_LIST_DIR}/relay_package.cmake)
else()
  set(CPACK_COMPONENTS_ALL game)
endif()

include(CPack)
