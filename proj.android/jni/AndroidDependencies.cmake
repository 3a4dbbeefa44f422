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

# minizip, libdeflate (with its ARM and x86 code), the headers and the target names.
marblewick_pinned_libraries(${CMAKE_BINARY_DIR}/android-include arm x86)
add_library(PkgConfig::CURL ALIAS libcurl)
