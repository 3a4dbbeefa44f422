// web_audio.js in a real browser: page/main.cpp plays a tone through
// WebAudioOutput; it is built here with Debian's emcc and driven in headless
// Chromium by page/check_audio.py, which serves it on 127.0.0.1 itself.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/RunCommand.h"
#include "support/TestFolder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::runCommand;
using testsupport::shellQuoted;

const std::string kSource = MW_SOURCE_DIR;
const std::string kPage = std::string(MW_TEST_DIR) + "/page";

TEST(WebAudioOutput, TheFirstGestureStartsTheSoundAHiddenPageIsSilentAndAClosedOutputStaysSilent)
{
    // Debian's own python3 (python3-selenium), emscripten, chromium and
    // chromium-driver; scripts/install-deps.sh installs them.
    for (const char* tool : {"/usr/bin/emcc", "/usr/bin/chromium", "/usr/bin/chromedriver", "/usr/bin/python3"}) {
        ASSERT_TRUE(fs::exists(tool)) << tool << " is missing: run scripts/install-deps.sh";
    }
    const fs::path folder = testsupport::freshTestFolder("mw-webaudio");
    const auto built = runCommand("/usr/bin/emcc -std=c++20 -O1 -I" + shellQuoted(kSource) + " " +
                                  shellQuoted(kPage + "/main.cpp") + " " +
                                  shellQuoted(kSource + "/engine/platform/web/WebAudioOutput.cpp") + " " +
                                  shellQuoted(kSource + "/engine/base/Log.cpp") + " --js-library " +
                                  shellQuoted(kSource + "/engine/platform/web/web_audio.js") + " -o " +
                                  shellQuoted((folder / "index.js").string()));
    ASSERT_EQ(built.status, 0) << built.output;
    fs::copy_file(kPage + "/index.html", folder / "index.html");

    const auto checked =
        runCommand("/usr/bin/python3 " + shellQuoted(kPage + "/check_audio.py") + " " + shellQuoted(folder.string()));
    EXPECT_EQ(checked.status, 0) << checked.output;
    fs::remove_all(folder);
}

} // namespace
