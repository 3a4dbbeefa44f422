# Removes what the last `cmake --install` of this build folder put in place:
# every file listed in install_manifest.txt, then every folder the installs
# made (install_new_folders.txt, cmake/InstallFolders.cmake) that holds no
# file any more (run as the `uninstall` target).
set(manifest "${CMAKE_CURRENT_BINARY_DIR}/install_manifest.txt")
if(NOT EXISTS "${manifest}")
  message(FATAL_ERROR "Nothing to uninstall: ${manifest} is missing (it is written by cmake --install)")
endif()
file(STRINGS "${manifest}" installed)
foreach(file IN LISTS installed)
  if(EXISTS "$ENV{DESTDIR}${file}" OR IS_SYMLINK "$ENV{DESTDIR}${file}")
    message(STATUS "Removing: $ENV{DESTDIR}${file}")
    file(REMOVE "$ENV{DESTDIR}${file}")
  endif()
endforeach()

set(new_folders "${CMAKE_CURRENT_BINARY_DIR}/install_new_folders.txt")
if(EXISTS "${new_folders}")
  file(STRINGS "${new_folders}" folders)
  # Children come after their parents in the record.
  list(REVERSE folders)
  foreach(folder IN LISTS folders)
    set(path "$ENV{DESTDIR}${folder}")
    if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
      # Empty folders inside (the assets' own) went in with it.
      file(GLOB_RECURSE left LIST_DIRECTORIES false "${path}/*")
      if(NOT left)
        message(STATUS "Removing the empty folder: ${path}")
        file(REMOVE_RECURSE "${path}")
      endif()
    endif()
  endforeach()
  file(REMOVE "${new_folders}")
endif()
