# Run by `cmake --install`: the unit file with the program directory filled
# in, and a new machine's configuration (no device yet, event log and UDP
# server on, every job logging) and shutdown script without overwriting
# existing ones; the wizard completes the configuration.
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

# The shutdown script from its template where there is none: without one, a
# power failure sends no UPS-off and the computer runs until the battery is
# empty. Root's, run by root, readable and runnable by the operators (who may
# look at it, not change it). One that is there, edited or not, is kept.
set(kv_new_script "")
if(EXISTS "${kv_dest}/ups_shut.scr" OR IS_SYMLINK "${kv_dest}/ups_shut.scr")
  message(STATUS "Kept: ${kv_dest}/ups_shut.scr")
else()
  file(INSTALL "${KV_SOURCE_DIR}/data/ups_shut.tpl" DESTINATION "${kv_dest}" RENAME ups_shut.scr
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE)
  set(kv_new_script "${kv_dest}/ups_shut.scr")
endif()

# The operators' group owns the program directory and the configuration (0640),
# made when missing. The directory passes its group on (set-group-ID), so a
# file saved later keeps it. Left to the packager under DESTDIR.
if(KV_OPERATOR_GROUP AND "$ENV{DESTDIR}" STREQUAL "")
  execute_process(COMMAND getent group "${KV_OPERATOR_GROUP}" RESULT_VARIABLE kv_no_group OUTPUT_QUIET ERROR_QUIET)
  if(kv_no_group)
    execute_process(COMMAND groupadd --system "${KV_OPERATOR_GROUP}" RESULT_VARIABLE kv_rc)
    execute_process(COMMAND getent group "${KV_OPERATOR_GROUP}" RESULT_VARIABLE kv_no_group OUTPUT_QUIET ERROR_QUIET)
  endif()
  file(GLOB kv_ini_files "${kv_dest}/*.ini")
  if(kv_no_group)
    message(WARNING "The operators' group ${KV_OPERATOR_GROUP} does not exist and cannot be made: "
                    "the viewer and Talquist run as root only")
  else()
    execute_process(COMMAND chgrp "${KV_OPERATOR_GROUP}" "${kv_dest}" ${kv_ini_files} ${kv_new_script}
                    RESULT_VARIABLE kv_rc)
    if(kv_rc EQUAL 0)
      execute_process(COMMAND chmod g+s "${kv_dest}" RESULT_VARIABLE kv_rc)
    endif()
    if(kv_rc EQUAL 0)
      message(STATUS "Operators' group: ${KV_OPERATOR_GROUP}")
    else()
      message(WARNING "${kv_dest} could not be given to the group ${KV_OPERATOR_GROUP}")
    endif()
  endif()
endif()
