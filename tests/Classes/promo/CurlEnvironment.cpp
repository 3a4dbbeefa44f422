// The promotion tests transfer over libcurl, as the game's hosts do.

#include <gtest/gtest.h>

#include "promo/CurlHttpGet.h"
#include "promo/NetTransfer.h"

namespace {

class CurlEnvironment : public ::testing::Environment {
public:
    void SetUp() override { NetTransfer::setHttpGet(&CurlHttpGet::instance()); }
    void TearDown() override { NetTransfer::setHttpGet(nullptr); }
};

const ::testing::Environment* const installed = ::testing::AddGlobalTestEnvironment(new CurlEnvironment);

} // namespace
