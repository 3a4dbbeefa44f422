# Removes what the last `cmake --install` of this build folder put in place:
# every file listed in install_manifest.txt (run as the `uninstall` target).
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
