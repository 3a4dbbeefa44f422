#include "playfield/BimbleAnimation.h"

#include <vector>

#include "engine/runtime/RandomStreams.h"
#include "engine/actions/Animate.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/textures/Animation.h"
#include "engine/textures/SpriteFrameCache.h"

#include "playfield/FrameNamePattern.h"
#include "assets/ResourceManager.h"

namespace {

constexpr int kBlinkFrames = 3;
constexpr int kClipFrames = 6;

struct KindKeys {
    const char* blink;
    const char* forHelp;
    const char* struggle;
};

constexpr KindKeys kKeys[] = {
    {"play_bimbleboy_Blink", "play_bimbleboy_Forhelp", "play_bimbleboy_Struggle"},
    {"play_bimblegirl_Blink", "play_bimblegirl_Forhelp", "play_bimblegirl_Struggle"},
    {"play_bimble_Blink", "play_bimble_Forhelp", "play_bimble_Struggle"},
};

std::string resourceName(const char* key)
{
    const mw::String* name = ResourceManager::defaultResourceManager()->getResourceName(key);
    return name != nullptr ? name->getString() : std::string();
}

int random(int lo, int hi) { return mw::RandomStreams::stream(mw::RandomConsumer::Simulation).between(lo, hi); }

} // namespace

BimbleAnimation* BimbleAnimation::create(BimbleAnimationStyle style, BimbleKind kind)
{
    return mw::createAutoreleased<BimbleAnimation>(style, kind);
}

bool BimbleAnimation::init(BimbleAnimationStyle style, BimbleKind kind)
{
    if (!Sprite::init()) {
        return false;
    }
    frameCount_ = 0;
    pause_ = static_cast<float>(random(1, 4));
    kind_ = kind;
    style_ = style;
    if (kind >= BimbleBoy && kind <= BimblePlain) {
        const KindKeys& keys = kKeys[kind];
        blinkPattern_ = resourceName(keys.blink);
        forHelpPattern_ = resourceName(keys.forHelp);
        strugglePattern_ = resourceName(keys.struggle);
    }
    getBimbleAnimation(style);
    showFirstFrame();
    animation();
    return true;
}

std::string BimbleAnimation::frameName(int number) const { return FrameNamePattern::format(currentPattern_, number); }

void BimbleAnimation::showFirstFrame()
{
    if (mw::SpriteFrame* frame = mw::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName(1))) {
        setSpriteFrame(frame);
    }
}

void BimbleAnimation::getBimbleAnimation(BimbleAnimationStyle style)
{
    switch (style) {
    case BimbleAnimationBlink:
        currentPattern_ = blinkPattern_;
        frameCount_ = kBlinkFrames;
        return;
    case BimbleAnimationForHelp:
        currentPattern_ = forHelpPattern_;
        frameCount_ = kClipFrames;
        return;
    case BimbleAnimationStruggle:
        currentPattern_ = strugglePattern_;
        frameCount_ = kClipFrames;
        return;
    case BimbleAnimationRandom:
        switch (random(0, 3)) {
        case 0: getBimbleAnimation(BimbleAnimationBlink); return;
        case 1: getBimbleAnimation(BimbleAnimationForHelp); return;
        default: getBimbleAnimation(BimbleAnimationStruggle); return;
        }
    }
}

void BimbleAnimation::animation()
{
    stopAllActions();
    const bool looped = style_ != BimbleAnimationRandom;
    mw::SpriteFrameCache* cache = mw::SpriteFrameCache::getInstance();
    std::vector<mw::SpriteFrame*> frames;
    for (int i = 1; i <= frameCount_; ++i) {
        const std::string name = frameName(i);
        if (looped) {
            MW_LOGD("animation: imageName:%s", name.c_str());
        }
        frames.push_back(cache->getSpriteFrameByName(name));
    }
    mw::Animation* clip = mw::Animation::createWithSpriteFrames(frames, kFrameDelay);
    clip->setRestoreOriginalFrame(false);

    if (!looped) {
        runAction(mw::Sequence::create({mw::Animate::create(clip), mw::DelayTime::create(pause_),
                                        mw::CallFunc::create([this]() { animationFinshed(); })}));
        return;
    }
    pause_ = static_cast<float>(random(1, 2));
    runAction(mw::RepeatForever::create(mw::Sequence::create({mw::Animate::create(clip), mw::DelayTime::create(1.0f)})));
}

void BimbleAnimation::animationFinshed()
{
    pause_ = static_cast<float>(random(2, 5));
    getBimbleAnimation(style_);
    showFirstFrame();
    animation();
}

void BimbleAnimation::changeBimbleAnimationStyle(BimbleAnimationStyle style)
{
    if (style == style_) {
        return;
    }
    style_ = style;
    getBimbleAnimation(style);
    animation();
}
