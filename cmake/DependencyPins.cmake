# The pinned source archives of the libraries the Android and web builds
# compile themselves, and what both do with them (below). The archives are
# Debian 12's source archives of each library, their SHA-256 as Debian's
# signed source index lists them. A machine without that
# network points FetchContent at unpacked copies instead
# (-DFETCHCONTENT_SOURCE_DIR_BOX2D=DIR and so on); scripts/build-web.sh gets
# them with apt-get source and checks them against the hashes here.
include(FetchContent)

set(debian_pool "https://deb.debian.org/debian/pool/main")
FetchContent_Declare(box2d
  URL ${debian_pool}/b/box2d/box2d_2.4.1.orig.tar.gz
  URL_HASH SHA256=d6b4650ff897ee1ead27cf77a5933ea197cbeef6705638dd181adc2e816b23c2)
FetchContent_Declare(libxml2
  URL ${debian_pool}/libx/libxml2/libxml2_2.9.14%2bdfsg.orig.tar.xz
  URL_HASH SHA256=4fe913dec8b1ab89d13b489b419a8203176ea39e931eaa0d25b17eafb9c279e9)
# minizip is zlib's contrib/minizip, which has no CMake build of its own.
FetchContent_Declare(zlib
  URL ${debian_pool}/z/zlib/zlib_1.2.13.dfsg.orig.tar.bz2
  URL_HASH SHA256=71feb7947e3c00ef125f83b79a4e529bde31171e5babe48b391f06758d1ab0a1
  SOURCE_SUBDIR contrib/minizip)
FetchContent_Declare(cjson
  URL ${debian_pool}/c/cjson/cjson_1.7.15.orig.tar.gz
  URL_HASH SHA256=5308fd4bd90cef7aa060558514de6a1a4a0819974a26e6ed13973c5f624c24b2)
FetchContent_Declare(mbedtls
  URL ${debian_pool}/m/mbedtls/mbedtls_2.28.3.orig.tar.gz
  URL_HASH SHA256=3b4953aa55a681e084d31892d9904cc5328d6b4958ea57b90ae4b4f94ae69a8d)
FetchContent_Declare(curl
  URL ${debian_pool}/c/curl/curl_7.88.1.orig.tar.gz
  URL_HASH SHA256=cdb38b72e36bc5d33d5b8810f8018ece1baa29a8f215b4495e495ded82bbf3c7)
# 1.14 has no CMake build; its library is a handful of C files.
FetchContent_Declare(libdeflate
  URL ${debian_pool}/libd/libdeflate/libdeflate_1.14.orig.tar.gz
  URL_HASH SHA256=89e7df898c37c3427b0f39aadcf733731321a278771d20fc553f92da8d4808ac)
FetchContent_Declare(stb
  URL ${debian_pool}/libs/libstb/libstb_0.0%7egit20220908.8b5f1f3%2bds.orig.tar.xz
  URL_HASH SHA256=6949c8ff9f86d982cff1b384f1301a731cbaf3b3fa4d1728c7b48a02386d31d8)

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

# Once the archives are unpacked and Box2D, libxml2 and cJSON made available:
# minizip (zlib's contrib/minizip, which has no CMake build of its own) and
# libdeflate (its portable C files, and those of the CPU folders named after
# include_dir, such as arm x86), the headers under the folder names the game
# includes them by (<minizip/zip.h>, <cjson/cJSON.h>) in include_dir, and the
# target names the desktop build finds on the host: box2d::box2d,
# PkgConfig::LIBXML2, PkgConfig::MINIZIP, PkgConfig::CJSON,
# PkgConfig::LIBDEFLATE; and MARBLEWICK_STB_INCLUDE_DIR. ZLIB::ZLIB must exist.
function(marblewick_pinned_libraries include_dir)
  set(minizip_dir ${zlib_SOURCE_DIR}/contrib/minizip)
  foreach(header zip.h unzip.h ioapi.h)
    configure_file(${minizip_dir}/${header} ${include_dir}/minizip/${header} COPYONLY)
  endforeach()
  configure_file(${cjson_SOURCE_DIR}/cJSON.h ${include_dir}/cjson/cJSON.h COPYONLY)
  add_library(marblewick_minizip STATIC ${minizip_dir}/ioapi.c ${minizip_dir}/unzip.c ${minizip_dir}/zip.c)
  target_include_directories(marblewick_minizip PUBLIC ${include_dir} PRIVATE ${minizip_dir})
  target_link_libraries(marblewick_minizip PUBLIC ZLIB::ZLIB)
  target_include_directories(cjson INTERFACE ${include_dir})

  set(libdeflate_globs ${libdeflate_SOURCE_DIR}/lib/*.c)
  foreach(cpu ${ARGN})
    list(APPEND libdeflate_globs ${libdeflate_SOURCE_DIR}/lib/${cpu}/*.c)
  endforeach()
  file(GLOB libdeflate_sources ${libdeflate_globs})
  add_library(marblewick_libdeflate STATIC ${libdeflate_sources})
  target_include_directories(marblewick_libdeflate PUBLIC ${libdeflate_SOURCE_DIR})

  if(NOT TARGET box2d::box2d)
    add_library(box2d::box2d ALIAS box2d)
  endif()
  add_library(PkgConfig::LIBXML2 ALIAS LibXml2)
  add_library(PkgConfig::MINIZIP ALIAS marblewick_minizip)
  add_library(PkgConfig::CJSON ALIAS cjson)
  add_library(PkgConfig::LIBDEFLATE ALIAS marblewick_libdeflate)
  # A cross tool chain looks only in its own root unless told otherwise.
  find_path(MARBLEWICK_STB_INCLUDE_DIR stb_image.h HINTS ${stb_SOURCE_DIR} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
            REQUIRED)
endfunction()
