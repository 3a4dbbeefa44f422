// ./play, the command the README starts with: its help and version answer
// anywhere, with no display and before anything is built or installed.

#include <gtest/gtest.h>

#include <string>

#include "support/RunCommand.h"

namespace {

const std::string kPlay = "env -u DISPLAY -u WAYLAND_DISPLAY " + testsupport::shellQuoted(MW_SOURCE_DIR "/play");

TEST(PlayCommand, HelpAndVersionPrintAndExitZeroWithoutADisplay)
{
    const testsupport::CommandResult help = testsupport::runCommand(kPlay + " --help </dev/null");
    EXPECT_EQ(help.status, 0) << help.output;
    EXPECT_EQ(help.output.rfind("usage: ./play", 0), 0u) << help.output;
    EXPECT_EQ(help.output.find("No display"), std::string::npos) << help.output;

    const testsupport::CommandResult version = testsupport::runCommand(kPlay + " --version </dev/null");
    EXPECT_EQ(version.status, 0) << version.output;
    EXPECT_EQ(version.output, "marblewick " MARBLEWICK_VERSION "\n") << "the version the game prints";
}

} // namespace
