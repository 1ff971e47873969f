# The Debian package, made by CPack from what `cmake --install` puts in place:
#   cmake --build build && (cd build && cpack -G DEB)
# gives build/vandrel_<version>_<arch>.deb, its library dependencies worked out by
# dpkg-shlibdeps.

set(CPACK_PACKAGE_NAME vandrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Vandrel developers <maintainers@vandrel.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade game of light trails for one to four players")
# The synopsis is the summary above; this is the rest.
string(JOIN "\n" CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Each player steers a point that moves one pixel a step across a black arena"
  "and leaves a trail in its colour; whoever meets a pixel that is not black"
  "crashes, and the last rider scores. One to four players share one keyboard,"
  "each may play with a game pad instead, and computer riders may join in."
  "The menus are worked with the mouse, the keys or a pad.")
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
configure_file(${CMAKE_SOURCE_DIR}/assets/copyright.in ${CMAKE_BINARY_DIR}/copyright @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/tools/fontbake/OFL-1.1.txt)
configure_file(${CMAKE_SOURCE_DIR}/assets/changelog.in ${CMAKE_BINARY_DIR}/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
  COMMAND gzip -9nc ${CMAKE_BINARY_DIR}/changelog > ${CMAKE_BINARY_DIR}/changelog.gz
  DEPENDS ${CMAKE_BINARY_DIR}/changelog)
add_custom_target(package_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/copyright ${CMAKE_BINARY_DIR}/changelog.gz
  DESTINATION share/doc/vandrel)

include(CPack)
