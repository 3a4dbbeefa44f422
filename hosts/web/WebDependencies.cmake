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

FetchContent_MakeAvailable(box2d libxml2 cjson)
FetchContent_Populate(zlib)
FetchContent_Populate(libdeflate)
FetchContent_Populate(stb)

# zlib's own library (its CMake build also makes programs and a shared copy).
set(web_include ${CMAKE_BINARY_DIR}/web-include)
foreach(header zlib.h zconf.h)
  configure_file(${zlib_SOURCE_DIR}/${header} ${web_include}/${header} COPYONLY)
endforeach()
file(GLOB zlib_sources ${zlib_SOURCE_DIR}/*.c)
add_library(marblewick_zlib STATIC ${zlib_sources})
target_include_directories(marblewick_zlib PUBLIC ${web_include})
target_compile_definitions(marblewick_zlib PRIVATE HAVE_UNISTD_H)
add_library(ZLIB::ZLIB ALIAS marblewick_zlib)

marblewick_pinned_libraries(${web_include})
# Emscripten's C library has the 64-bit calls under their plain names.
target_compile_definitions(marblewick_minizip PRIVATE USE_FILE32API)
# No libcurl in a page: the game's transfers go through fetch (hosts/web).
add_library(marblewick_no_curl INTERFACE)
add_library(PkgConfig::CURL ALIAS marblewick_no_curl)
