# The pinned source archives of the libraries the Android and web builds
# compile themselves: Debian 12's source archives of each library, their
# SHA-256 as Debian's signed source index lists them. A machine without that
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
