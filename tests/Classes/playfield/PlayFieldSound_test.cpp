// Which sounds the play field asks for under which settings, and when the
// caged characters cry for help.

#include <string>
#include <utility>
#include <vector>

#include "engine/runtime/Director.h"
#include "engine/runtime/NullAudioEngine.h"

#include "assets/Sound.h"
#include "playfield/LevelScene.h"
#include "PlayFieldFixture.h"

namespace {

/// Writes down each effect played, by file name, with the tick it was asked for on.
class EffectLog : public mw::NullAudioEngine {
public:
    unsigned int playEffect(const std::string& path, bool loop) override
    {
        played.emplace_back(*tick, std::filesystem::path(path).filename().string());
        return NullAudioEngine::playEffect(path, loop);
    }

    std::size_t count(const std::string& file) const
    {
        std::size_t n = 0;
        for (const auto& entry : played) {
            n += entry.second == file;
        }
        return n;
    }

    /// Ticks on which a cry for help was played.
    std::vector<int> cries() const
    {
        static const std::vector<std::string> kCries = {"sound_bimble_help.ogg", "sound_bimble_letmeout.ogg",
                                                        "sound_bimble_saveme.ogg", "sound_bimble_wa.ogg",
                                                        "sound_bimble_oh.ogg"};
        std::vector<int> ticks;
        for (const auto& [at, file] : played) {
            for (const std::string& cry : kCries) {
                if (file == cry) {
                    ticks.push_back(at);
                }
            }
        }
        return ticks;
    }

    const int* tick = nullptr;
    std::vector<std::pair<int, std::string>> played;
};

class PlayFieldSoundTest : public PlayFieldTest {
protected:
    void SetUp() override
    {
        PlayFieldTest::SetUp();
        audio.tick = &tick;
        mw::Director::getInstance()->setAudioEngine(&audio);
        sound = Sound::create(states());
    }
    void TearDown() override
    {
        PlayFieldTest::TearDown();
        sound = nullptr;
        mw::Director::getInstance()->setAudioEngine(nullptr);
        states()->setIsSounds(true);
        states()->setIsBimbleSound(true);
        states()->setIsMusics(true);
    }

    void run(int n)
    {
        for (int i = 0; i < n; ++i) {
            play_->tick();
            tick = play_->getTicks();
        }
    }

    int tick = 0;
    EffectLog audio;
    mw::RefPtr<Sound> sound;
};

// A cage and two stacked planks: after the lower plank and the cage are
// tapped away, the upper plank keeps the level from being won.
const std::string kField = PlayFieldTest::record("bimble", 1, 1, 60, 45) + PlayFieldTest::record("wood", 3, 1, 200, 45) +
                           PlayFieldTest::record("wood", 3, 1, 200, 86);

TEST_F(PlayFieldSoundTest, EachSoundAsksForItsOwnSettings)
{
    struct Case {
        bool sounds, bimbleSound, musics;
        bool block, voices, backClick;
    };
    for (const Case& c : {Case{true, true, false, true, true, false}, Case{true, false, true, true, false, true},
                          Case{false, true, true, false, false, true}, Case{false, false, false, false, false, false}}) {
        SCOPED_TRACE(testing::Message() << "sounds " << c.sounds << " bimble " << c.bimbleSound << " music " << c.musics);
        states()->setIsSounds(c.sounds);
        states()->setIsBimbleSound(c.bimbleSound);
        states()->setIsMusics(c.musics);
        LevelSimulation& play = start(kField, 7, sound.get());
        audio.played.clear();
        run(1);
        ASSERT_TRUE(play.getLevelScene()->MouseDown(metres(200, 45)));
        ASSERT_TRUE(play.getLevelScene()->MouseDown(metres(60, 45)));
        EXPECT_EQ(audio.count("sound_wood.ogg"), c.block ? 1u : 0u);
        EXPECT_EQ(audio.count("sound_bimble_die_a.ogg") + audio.count("sound_bimble_die_no.ogg"), c.voices ? 1u : 0u);
        run(5 * 60);
        EXPECT_EQ(!audio.cries().empty(), c.voices);
        play.getLevelScene()->keyBackClicked();
        EXPECT_EQ(audio.count("sound_button_click_go.ogg"), c.backClick ? 1u : 0u);
    }
}

TEST_F(PlayFieldSoundTest, CriesForHelpStartAfterASecondAndComeOneToNineSecondsApart)
{
    start(kField, 7, sound.get());
    run(45 * 60);
    const std::vector<int> cries = audio.cries();
    ASSERT_GE(cries.size(), 5u);
    EXPECT_GE(cries[0], 60);
    EXPECT_LE(cries[0], 63);
    bool longGap = false;
    for (std::size_t i = 1; i < cries.size(); ++i) {
        const int gap = cries[i] - cries[i - 1];
        EXPECT_GE(gap, 60) << "cry " << i;
        EXPECT_LE(gap, 9 * 60 + 3) << "cry " << i;
        longGap = longGap || gap > 2 * 60;
    }
    EXPECT_TRUE(longGap) << "the waits are drawn from 1 to 9 s";
}

TEST_F(PlayFieldSoundTest, NoCriesOnceTheGameIsPaused)
{
    start(kField, 7, sound.get());
    run(30);
    states()->setGameState(GAME_PAUSED);
    for (int i = 0; i < 20 * 60; ++i) {
        play_->getLevelScene()->update(LevelSimulation::kTick);  // as if the screen still ticked it
        ++tick;
    }
    EXPECT_TRUE(audio.cries().empty());
}

} // namespace
