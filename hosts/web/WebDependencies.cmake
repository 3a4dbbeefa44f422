# The libraries the web build of the game links, each built with Emscripten
# from the same pinned source archives as the Android build
# (cmake/DependencyPins.cmake: URL and SHA-256), under the
# same target names the desktop build finds on the host. zlib is built from
# its archive too (Emscripten's own ports would be downloaded), and libcurl is
# left out: transfers in a page are the browser's fetch (hosts/web/FetchHttpGet).
#
# scripts/build-web.sh fetches the archives with apt-get source, checks them
# against these hashes and points FETCHCONTENT_SOURCE_DIR_<NAME> at the
# unpacked copies, so no network but Debian's is needed.
include(${CMAKE_SOURCE_DIR}/cmake/DependencyPins.cmake)

# Only the sources are wanted: every library is built below or by its own
# CMake build with its programs, tests and documents off.
set(CMAKE_POLICY_VERSION_MINIMUM 3.5)
set(BUILD_SHARED_LIBS OFF)
set(BUILD_TESTING OFF)
function(web_switch_all value)
  foreach(name ${ARGN})
    set(${name} ${value} CACHE BOOL "" FORCE)
  endforeach()
endfunction()
web_switch_all(OFF BOX2D_BUILD_UNIT_TESTS BOX2D_BUILD_TESTBED ENABLE_CJSON_TEST ENABLE_CUSTOM_COMPILER_FLAGS
               ENABLE_TARGET_EXPORT)
foreach(feature ICONV LZMA ZLIB PYTHON HTTP FTP PROGRAMS TESTS MODULES)
  web_switch_all(OFF LIBXML2_WITH_${feature})
endforeach()
FetchContent_MakeAvailable(box2d libxml2 cjson)
FetchContent_Populate(zlib)
FetchContent_Populate(libdeflate)
FetchContent_Populate(stb)

# zlib's own library (its CMake build also makes programs and a shared copy),
# and minizip, its contrib/minizip, which has no CMake build of its own.
set(web_include ${CMAKE_BINARY_DIR}/web-include)
foreach(header zlib.h zconf.h)
  configure_file(${zlib_SOURCE_DIR}/${header} ${web_include}/${header} COPYONLY)
endforeach()
file(GLOB zlib_sources ${zlib_SOURCE_DIR}/*.c)
add_library(marblewick_zlib STATIC ${zlib_sources})
target_include_directories(marblewick_zlib PUBLIC ${web_include})
target_compile_definitions(marblewick_zlib PRIVATE HAVE_UNISTD_H)
add_library(ZLIB::ZLIB ALIAS marblewick_zlib)

set(minizip_dir ${zlib_SOURCE_DIR}/contrib/minizip)
foreach(header zip.h unzip.h ioapi.h)
  configure_file(${minizip_dir}/${header} ${web_include}/minizip/${header} COPYONLY)
endforeach()
configure_file(${cjson_SOURCE_DIR}/cJSON.h ${web_include}/cjson/cJSON.h COPYONLY)
add_library(marblewick_minizip STATIC ${minizip_dir}/ioapi.c ${minizip_dir}/unzip.c ${minizip_dir}/zip.c)
target_include_directories(marblewick_minizip PUBLIC ${web_include} PRIVATE ${minizip_dir})
# Emscripten's C library has the 64-bit calls under their plain names.
target_compile_definitions(marblewick_minizip PRIVATE USE_FILE32API)
target_link_libraries(marblewick_minizip PUBLIC ZLIB::ZLIB)
target_include_directories(cjson INTERFACE ${web_include})

# libdeflate 1.14: its portable C files (no CPU-specific ones for WebAssembly).
file(GLOB libdeflate_sources ${libdeflate_SOURCE_DIR}/lib/*.c)
add_library(marblewick_libdeflate STATIC ${libdeflate_sources})
target_include_directories(marblewick_libdeflate PUBLIC ${libdeflate_SOURCE_DIR})

if(NOT TARGET box2d::box2d)
  add_library(box2d::box2d ALIAS box2d)
endif()
add_library(PkgConfig::LIBXML2 ALIAS LibXml2)
add_library(PkgConfig::MINIZIP ALIAS marblewick_minizip)
add_library(PkgConfig::CJSON ALIAS cjson)
add_library(PkgConfig::LIBDEFLATE ALIAS marblewick_libdeflate)
# No libcurl in a page: the game's transfers go through fetch (hosts/web).
add_library(marblewick_no_curl INTERFACE)
add_library(PkgConfig::CURL ALIAS marblewick_no_curl)

find_path(MARBLEWICK_STB_INCLUDE_DIR stb_image.h HINTS ${stb_SOURCE_DIR} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
