# Release builds take the distribution's hardening flags, as its own packages
# are built: `dpkg-buildflags` with every hardening feature on (stack
# protector and clash protection, control-flow protection, _FORTIFY_SOURCE,
# format checks, full RELRO with BIND_NOW). The build type keeps choosing the
# optimisation and debug information, and source and build paths are mapped
# away, so the programs name no folder of the machine that built them.
# Sanitizer and fuzzing builds instrument the code themselves and take none;
# neither do Android's and the web's, whose tool chains are not the host's.
option(MARBLEWICK_HARDENING "Build with the distribution's hardening flags (dpkg-buildflags, hardening=+all)" ON)

# __FILE__ in log lines and assertions, and the debug information, name files
# relative to the source tree: the build folder is a part of it or not.
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=
                    -ffile-prefix-map=${CMAKE_BINARY_DIR}/=)

if(NOT MARBLEWICK_HARDENING OR MARBLEWICK_SANITIZE OR MARBLEWICK_FUZZ OR ANDROID OR EMSCRIPTEN)
  return()
endif()
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT DPKG_BUILDFLAGS)
  message(STATUS "dpkg-buildflags not found (Debian package dpkg-dev): building without the distribution's hardening flags")
  return()
endif()

# One kind of flags from dpkg-buildflags, without what the build type and the
# path maps above decide.
function(marblewick_buildflags kind out)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                          ${DPKG_BUILDFLAGS} --get ${kind}
                  OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
  if(failed)
    set(flags "")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^-O|^-g$|prefix-map=")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

marblewick_buildflags(CPPFLAGS cppflags)
marblewick_buildflags(CXXFLAGS cxxflags)
marblewick_buildflags(CFLAGS cflags)
marblewick_buildflags(LDFLAGS ldflags)
# _FORTIFY_SOURCE checks only optimised code, and warns elsewhere.
list(TRANSFORM cppflags REPLACE "^(-D_FORTIFY_SOURCE.*)$" "$<$<NOT:$<CONFIG:Debug>>:\\1>")
add_compile_options(${cppflags}
                    "$<$<COMPILE_LANGUAGE:CXX>:${cxxflags}>"
                    "$<$<COMPILE_LANGUAGE:C>:${cflags}>")
add_link_options(${ldflags})
