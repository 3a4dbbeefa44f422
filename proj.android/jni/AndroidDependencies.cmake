# The libraries an Android build of the game links, each built for the ABI
# from a pinned source archive checked against its SHA-256 (CMake
# FetchContent), under the target names the desktop build finds on the host:
# box2d::box2d, PkgConfig::LIBXML2, PkgConfig::MINIZIP, PkgConfig::CJSON,
# PkgConfig::CURL (with mbedTLS for TLS and the system's CA store) and
# PkgConfig::LIBDEFLATE; zlib is the NDK's (ZLIB::ZLIB); stb's headers are
# found by find_path in the unpacked archive.
#
# The archives are Debian 12's source archives of each library (their hashes
# as Debian's signed source index lists them). An offline machine points
# FetchContent at unpacked copies instead: -DFETCHCONTENT_SOURCE_DIR_BOX2D=DIR,
# and so on for LIBXML2, ZLIB (for minizip), CJSON, MBEDTLS, CURL, LIBDEFLATE
# and STB (proj.android/README.md).
include(${CMAKE_SOURCE_DIR}/cmake/DependencyPins.cmake)

# Static libraries, none of their programs, tests or documents. Some of these
# releases ask for CMake versions older than 3.5, which CMake 4 refuses
# unless told the oldest policies the project accepts.
set(CMAKE_POLICY_VERSION_MINIMUM 3.5)
set(BUILD_SHARED_LIBS OFF)
set(BUILD_TESTING OFF)
# Sets each of the named cache switches of the libraries to value.
function(switch_all value)
  foreach(name ${ARGN})
    set(${name} ${value} CACHE BOOL "" FORCE)
  endforeach()
endfunction()
switch_all(OFF BOX2D_BUILD_UNIT_TESTS BOX2D_BUILD_TESTBED
           ENABLE_CJSON_TEST ENABLE_CUSTOM_COMPILER_FLAGS ENABLE_TARGET_EXPORT
           ENABLE_PROGRAMS ENABLE_TESTING MBEDTLS_FATAL_WARNINGS)
# The game builds and parses documents in memory: no network, no
# compression, no conversions beyond the built-in ones.
foreach(feature ICONV LZMA ZLIB PYTHON HTTP FTP PROGRAMS TESTS MODULES)
  switch_all(OFF LIBXML2_WITH_${feature})
endforeach()
FetchContent_MakeAvailable(box2d libxml2 zlib cjson mbedtls libdeflate stb)

# libcurl: HTTP and HTTPS only, TLS by mbedTLS, trusting the certificates of
# Android's system store (one PEM file per certificate in the folder).
# Nothing of it is installed: its export set would name the mbedTLS targets,
# which have none.
switch_all(ON HTTP_ONLY CURL_USE_MBEDTLS)
switch_all(OFF BUILD_CURL_EXE CURL_USE_OPENSSL CURL_USE_LIBSSH2 USE_LIBIDN2 ENABLE_MANUAL CURL_ENABLE_EXPORT_TARGET)
set(CURL_CA_BUNDLE "none" CACHE STRING "" FORCE)
set(CURL_CA_PATH "/system/etc/security/cacerts" CACHE STRING "" FORCE)
set(MBEDTLS_INCLUDE_DIRS ${mbedtls_SOURCE_DIR}/include CACHE PATH "" FORCE)
set(MBEDTLS_LIBRARY mbedtls CACHE STRING "" FORCE)
set(MBEDX509_LIBRARY mbedx509 CACHE STRING "" FORCE)
set(MBEDCRYPTO_LIBRARY mbedcrypto CACHE STRING "" FORCE)
FetchContent_MakeAvailable(curl)

find_package(ZLIB REQUIRED)

# Headers under the folder names the game includes them by (<minizip/zip.h>, <cjson/cJSON.h>).
set(android_include ${CMAKE_BINARY_DIR}/android-include)
set(minizip_dir ${zlib_SOURCE_DIR}/contrib/minizip)
foreach(header zip.h unzip.h ioapi.h)
  configure_file(${minizip_dir}/${header} ${android_include}/minizip/${header} COPYONLY)
endforeach()
configure_file(${cjson_SOURCE_DIR}/cJSON.h ${android_include}/cjson/cJSON.h COPYONLY)

add_library(marblewick_minizip STATIC ${minizip_dir}/ioapi.c ${minizip_dir}/unzip.c ${minizip_dir}/zip.c)
target_include_directories(marblewick_minizip PUBLIC ${android_include} PRIVATE ${minizip_dir})
target_link_libraries(marblewick_minizip PUBLIC ZLIB::ZLIB)
target_include_directories(cjson INTERFACE ${android_include})

file(GLOB libdeflate_sources ${libdeflate_SOURCE_DIR}/lib/*.c ${libdeflate_SOURCE_DIR}/lib/arm/*.c
     ${libdeflate_SOURCE_DIR}/lib/x86/*.c)
add_library(marblewick_libdeflate STATIC ${libdeflate_sources})
target_include_directories(marblewick_libdeflate PUBLIC ${libdeflate_SOURCE_DIR})

if(NOT TARGET box2d::box2d)
  add_library(box2d::box2d ALIAS box2d)
endif()
add_library(PkgConfig::LIBXML2 ALIAS LibXml2)
add_library(PkgConfig::MINIZIP ALIAS marblewick_minizip)
add_library(PkgConfig::CJSON ALIAS cjson)
add_library(PkgConfig::CURL ALIAS libcurl)
add_library(PkgConfig::LIBDEFLATE ALIAS marblewick_libdeflate)

find_path(MARBLEWICK_STB_INCLUDE_DIR stb_image.h HINTS ${stb_SOURCE_DIR} NO_DEFAULT_PATH REQUIRED)
