#include "SoundTool.h"

namespace {

using namespace soundtest;

class SoundSynthTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fs::exists(kTool)) << "build marblewick-sound first: " << kTool;
        dir = privateTemp(::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    /// Writes the recipe and renders it to <name>.ogg.
    CommandResult render(const std::string& name, const std::string& recipe)
    {
        std::ofstream(dir / (name + ".recipe")) << recipe;
        return runCommand(kTool + " '" + (dir / (name + ".recipe")).string() + "' '" + (dir / (name + ".ogg")).string() + "'");
    }

    fs::path dir;
};

TEST_F(SoundSynthTest, AOneShotHasItsLengthAndLevelAndRendersTheSameEachTime)
{
    const std::string recipe = "tone len=0.5 freq=A4 partials=\"1:1 2:0.5\" decay=0.2\n"
                               "noise at=0.1 len=0.2 amp=0.3 lowpass=2000\n"
                               "peak 0.8\n";
    ASSERT_EQ(render("a", recipe).status, 0);
    ASSERT_EQ(render("b", recipe).status, 0);
    const Decoded d = decodeOgg(dir / "a.ogg");
    EXPECT_EQ(d.rate, 44100);
    EXPECT_EQ(d.samples.size(), 22050u);
    EXPECT_NEAR(peak(d.samples), 0.8f, 0.08f);
    // It starts and ends in silence: no click at either end.
    EXPECT_LT(std::fabs(d.samples.front()), 0.01f);
    EXPECT_LT(std::fabs(d.samples.back()), 0.01f);

    std::ifstream a(dir / "a.ogg", std::ios::binary), b(dir / "b.ogg", std::ios::binary);
    EXPECT_TRUE(std::equal(std::istreambuf_iterator<char>(a), {}, std::istreambuf_iterator<char>(b), {}))
        << "two renders of one recipe differ";
}

TEST_F(SoundSynthTest, ALoopIsExactlyItsLengthAndWrapsWhatRingsPastTheEnd)
{
    // Two seconds of four beats; the held chord starts on beat 3 and rings on
    // for three more beats, past the end, back into the silent first beat.
    ASSERT_EQ(render("loop", "tempo 120\nloop 4\n"
                             "notes at=2 len=3 seq=\"C4+E4+G4\" wave=triangle amp=0.2 release=0.3\n"
                             "notes step=1 seq=\"- E5 G5 E5\" decay=0.3 amp=0.3\n")
                  .status,
              0);
    const Decoded d = decodeOgg(dir / "loop.ogg");
    ASSERT_EQ(d.samples.size(), 88200u);
    expectSeamless(d.samples, "loop");
    // The chord's wrapped tail sounds under the first beat.
    EXPECT_GT(rms(d.samples, 0, 4410), 0.05);
}

TEST_F(SoundSynthTest, WordsAreSpokenAndShiftingRaisesAndShortensThem)
{
    ASSERT_TRUE(haveProgram("espeak-ng")) << "espeak-ng (Debian package espeak-ng) voices the characters";
    ASSERT_EQ(render("plain", "say text=\"save me\" shift=1\n").status, 0);
    ASSERT_EQ(render("high", "say text=\"save me\" shift=2\n").status, 0);
    const Decoded plain = decodeOgg(dir / "plain.ogg");
    const Decoded high = decodeOgg(dir / "high.ogg");
    EXPECT_GT(peak(plain.samples), 0.1f);
    ASSERT_FALSE(plain.samples.empty());
    const double ratio = static_cast<double>(high.samples.size()) / static_cast<double>(plain.samples.size());
    EXPECT_NEAR(ratio, 0.5, 0.03);
}

TEST_F(SoundSynthTest, BadRecipesNameTheLineAndWriteNothing)
{
    struct Case {
        const char* recipe;
        const char* message;
    };
    const Case cases[] = {
        {"rate 44100\nbogus 1\n", "line 2: unknown command 'bogus'"},
        {"tone len=1 fre=3\n", "line 1: unknown key 'fre' for tone"},
        {"say text=\"help\n", "line 1: unterminated quote"},
        {"notes seq=\"C4 H4\"\n", "line 1: 'H4' is not a note"},
        {"tone freq=440\n", "line 1: tone needs len > 0"},
        {"tone len=1 amp=loud\n", "line 1: amp='loud' is not a number"},
        {"say text=\"hi\" voice=\"en;rm\"\n", "line 1: voice='en;rm' has characters no voice name has"},
        {"# only a comment\n", "the recipe makes no sound"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "bad" + std::to_string(n++);
        const CommandResult r = render(name, c.recipe);
        EXPECT_EQ(r.status, 1) << c.recipe;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.recipe << " said: " << r.output;
        EXPECT_FALSE(fs::exists(dir / (name + ".ogg"))) << c.recipe;
    }
    EXPECT_EQ(runCommand(kTool).status, 2);
}

} // namespace
