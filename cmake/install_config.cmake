# Run by `cmake --install`: the unit file with the program directory filled
# in, and a new machine's configuration (no device yet, event log and UDP
# server on, every job logging) without overwriting an existing one; the
# wizard completes it.
set(kv_dest "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")

file(READ "${KV_SOURCE_DIR}/data/korvanix.service" kv_unit)
string(REPLACE "@PROGRAM_DIR@" "${CMAKE_INSTALL_PREFIX}" kv_unit "${kv_unit}")
file(WRITE "${kv_dest}/korvanix.service" "${kv_unit}")
message(STATUS "Installing: ${kv_dest}/korvanix.service")

# The configuration holds a password: readable by the owner and the operators'
# group only.
file(GLOB kv_samples "${KV_SOURCE_DIR}/data/firstrun/*.ini")
foreach(kv_file ${kv_samples})
  get_filename_component(kv_name "${kv_file}" NAME)
  if(EXISTS "${kv_dest}/${kv_name}")
    message(STATUS "Kept: ${kv_dest}/${kv_name}")
  else()
    file(INSTALL "${kv_file}" DESTINATION "${kv_dest}"
         FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ)
  endif()
endforeach()
