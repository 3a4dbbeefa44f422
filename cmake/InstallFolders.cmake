# The first step of `cmake --install` (hosts/desktop/install): notes in
# new_folders_file each folder of the install, and each parent of one below
# the prefix, that does not exist yet, so that the `uninstall` target can
# remove it again once it is empty (cmake/Uninstall.cmake). Folders noted by
# an earlier install that are still there stay noted.
#   install_folders   the folders the install puts files in, relative to the prefix
#   new_folders_file  the record, beside install_manifest.txt
set(noted "")
if(EXISTS "${new_folders_file}")
  file(STRINGS "${new_folders_file}" earlier)
  foreach(folder IN LISTS earlier)
    if(IS_DIRECTORY "$ENV{DESTDIR}${folder}")
      list(APPEND noted "${folder}")
    endif()
  endforeach()
endif()
foreach(folder IN LISTS install_folders)
  # Parents before their children: the uninstall goes through the list backwards.
  string(REPLACE "/" ";" parts "${folder}")
  set(path "${CMAKE_INSTALL_PREFIX}")
  foreach(part IN LISTS parts)
    set(path "${path}/${part}")
    if(NOT EXISTS "$ENV{DESTDIR}${path}")
      list(APPEND noted "${path}")
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES noted)
string(REPLACE ";" "\n" text "${noted}")
file(WRITE "${new_folders_file}" "${text}\n")
