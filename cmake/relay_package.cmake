# The relay's package, vandrel-relay: the relay, the browser edition's site it serves (so that
# installing it gives a server that hands the game to any browser and hosts its rooms), and its
# systemd service. The site comes from the browser build (scripts/build-web.sh).
set(VANDREL_SITE_DIR ${CMAKE_SOURCE_DIR}/build-web/site CACHE PATH
  "the browser edition's site folder, for the relay's package")

set(CPACK_COMPONENTS_ALL game relay)
set(CPACK_DEBIAN_RELAY_PACKAGE_NAME vandrel-relay)
set(CPACK_DEBIAN_RELAY_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_RELAY_PACKAGE_SECTION net)
string(JOIN "\n" CPACK_DEBIAN_RELAY_DESCRIPTION
  "online rooms and browser edition of the Vandrel light-trail game"
  "The relay that players of Vandrel meet on to play online: it holds their"
  "rooms, checks and forwards each machine's inputs, and compares the machines'"
  "states, without playing the rounds itself. It also serves the game's browser"
  "edition, so that any browser can open the game from it and join its rooms."
  "It runs as a hardened systemd service; its settings are in"
  "/etc/default/vandrel-relay.")
set(CPACK_DEBIAN_RELAY_PACKAGE_CONTROL_EXTRA
  ${CMAKE_SOURCE_DIR}/deploy/debian/conffiles
  ${CMAKE_SOURCE_DIR}/deploy/debian/postinst
  ${CMAKE_SOURCE_DIR}/deploy/debian/prerm
  ${CMAKE_SOURCE_DIR}/deploy/debian/postrm)
set(CPACK_DEBIAN_RELAY_PACKAGE_CONTROL_STRICT_PERMISSION ON)

install(TARGETS vandrel-relay DESTINATION sbin COMPONENT relay)
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/sbin/vandrel-relay\" COMMAND_ERROR_IS_FATAL ANY)
  endif()" COMPONENT relay)
install(CODE "
  if(NOT EXISTS \"${VANDREL_SITE_DIR}/index.html\")
    message(FATAL_ERROR \"the relay's package needs the browser edition's site at ${VANDREL_SITE_DIR}: build it first (scripts/build-web.sh), or give VANDREL_SITE_DIR\")
  endif()" COMPONENT relay)
install(DIRECTORY ${VANDREL_SITE_DIR}/ DESTINATION share/vandrel-relay/site COMPONENT relay)
install(FILES ${CMAKE_SOURCE_DIR}/deploy/vandrel-relay.service
  DESTINATION lib/systemd/system COMPONENT relay)
# /etc lies outside the prefix: its path is absolute, as the package installs it.
install(FILES ${CMAKE_SOURCE_DIR}/deploy/vandrel-relay.default
  DESTINATION /etc/default RENAME vandrel-relay COMPONENT relay)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/vandrel-relay.8.gz
  COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/deploy/vandrel-relay.8 > ${CMAKE_BINARY_DIR}/vandrel-relay.8.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/deploy/vandrel-relay.8)
add_custom_target(relay_manual_page ALL DEPENDS ${CMAKE_BINARY_DIR}/vandrel-relay.8.gz)
install(FILES ${CMAKE_BINARY_DIR}/vandrel-relay.8.gz DESTINATION share/man/man8 COMPONENT relay)
vandrel_package_papers(vandrel-relay relay usr/share/vandrel-relay/site/vandrel.wasm
"  * First packaged release: online rooms for the game, and its browser
    edition served from the same port, as a hardened systemd service.")
