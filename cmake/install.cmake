# `cmake --install build` lays out one program directory, by default
# /opt/korvanix: the programs, lib/, the language files, html/, the shutdown
# script template, the systemd unit, and a new machine's configuration and
# shutdown script where none is installed yet (existing ones are never
# overwritten).
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX /opt/korvanix CACHE PATH "The program directory" FORCE)
endif()

install(TARGETS Korvanix Brennet RUNTIME DESTINATION .)
# The e-mail client's TLS module, opened from lib/ on the first encrypted mail.
install(TARGETS kvtls LIBRARY DESTINATION lib)
if(KV_BUILD_QT)
  # The desktop programs find the widget library in lib/ beside them.
  install(TARGETS Merilon Talquist Quorvell RUNTIME DESTINATION .)
  install(TARGETS velwidgets LIBRARY DESTINATION lib NAMELINK_SKIP)
  install(FILES ${CMAKE_BINARY_DIR}/bin/fonts/UBUNTU-FONT-LICENCE.txt DESTINATION fonts)
endif()
file(GLOB kv_language_files ${CMAKE_SOURCE_DIR}/data/langnew_*.ini)
install(FILES ${kv_language_files} ${CMAKE_SOURCE_DIR}/data/ups_shut.tpl DESTINATION .)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/html/ DESTINATION html)
# The operators (KV_OPERATOR_GROUP): members run the viewer and Talquist
# without root (the program directory and its configuration belong to the
# group, and the daemon gives the shared memory the directory's group).
install(CODE "set(KV_SOURCE_DIR \"${CMAKE_SOURCE_DIR}\")")
install(CODE "set(KV_OPERATOR_GROUP \"${KV_OPERATOR_GROUP}\")")
install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/install_config.cmake)
