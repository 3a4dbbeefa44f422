#include "playfield/Bimble.h"

#include <cmath>
#include <initializer_list>

#include "engine/runtime/RandomStreams.h"
#include "engine/base/Log.h"


namespace {

struct FaceLayout {
    int w, h;
    BimbleKind kind;
    std::initializer_list<mw::Vec2> offsets;
};

const FaceLayout kLayouts[] = {
    {1, 1, BimblePlain, {{0, 0}}},
    {1, 2, BimblePlain, {{0, 18}, {0, -20}}},
    {1, 3, BimblePlain, {{0, 40}, {0, -2}, {0, -40}}},
    {1, 4, BimblePlain, {{0, 60}, {0, 18}, {0, -24}, {0, -62}}},
    {2, 1, BimblePlain, {{-20, 0}, {20, 0}}},
    {3, 1, BimblePlain, {{-38, 0}, {0, 0}, {38, 0}}},
    {4, 1, BimblePlain, {{-62, 0}, {-20, 0}, {20, 0}, {62, 0}}},
    {2, 2, BimblePlain, {{-20, -20}, {20, -20}, {-20, 20}}},
    {3, 2, BimblePlain, {{-40, -20}, {0, -20}, {40, -20}, {0, 18}}},
    {3, 3, BimbleBoy, {{0, -6}}},
    {4, 4, BimbleGirl, {{0, 0}}},
};

} // namespace

Bimble* Bimble::Create(b2World* world, const Setup& setup, int widthRatio, int heightRatio,
                       const mw::Vec2& position, float rotation)
{
    Bimble* bimble = new Bimble();
    if (!bimble->initWithWord(world, setup, widthRatio, heightRatio, position, rotation)) {
        delete bimble;
        return nullptr;
    }
    bimble->autorelease();
    return bimble;
}

bool Bimble::initWithWord(b2World* world, const Setup& setup, int widthRatio, int heightRatio,
                          const mw::Vec2& position, float rotation)
{
    world_ = world;
    overlayName_ = mw::formatString("bimble_%d_%d", widthRatio, heightRatio);
    cageName_ = mw::formatString("cage_%d_%d", widthRatio, heightRatio);
    if (!Sprite::init() || !setSpriteFrame(cageName_ + ".png")) {
        return false;
    }
    widthRatio_ = widthRatio;
    heightRatio_ = heightRatio;
    createPieceBody(world, setup, PieceBody::Kind::Cage, widthRatio, heightRatio, position, rotation);
    if (widthRatio * heightRatio == 16) {
        MW_LOGD("BimbleCircle:linearDamping:%f", getBody()->GetLinearDamping());
    }
    addBimbleAnimation();
    if (mw::Sprite* overlay = mw::Sprite::createWithSpriteFrameName(overlayName_ + ".png")) {
        const mw::Size size = getContentSize();
        overlay->setPosition(size.width * 0.5f, size.height * 0.5f);
        addChild(overlay, 1);
    }
    setTag(kTagBimble);
    return true;
}

void Bimble::addBimbleAnimation()
{
    faces_.clear();
    faceOffsets_.clear();
    for (const FaceLayout& layout : kLayouts) {
        if (layout.w != widthRatio_ || layout.h != heightRatio_) {
            continue;
        }
        for (const mw::Vec2& offset : layout.offsets) {
            faces_.emplace_back(BimbleAnimation::create(BimbleAnimationRandom, layout.kind));
            faceOffsets_.push_back(offset);
        }
    }
    const mw::Size size = getContentSize();
    for (std::size_t i = 0; i < faces_.size(); ++i) {
        faces_[i]->setPosition(size.width * 0.5f + faceOffsets_[i].x, size.height * 0.5f + faceOffsets_[i].y);
        // Upright from the first frame: a cage laid on its side in the level
        // file is drawn before its first tick turns the faces back.
        faces_[i]->setRotation(-getRotation());
        addChild(faces_[i].get());
    }
}

void Bimble::update(float)
{
    if (b2Body* body = getBody()) {
        const bool moving =
            std::fabs(body->GetAngularVelocity()) > kMovingSpeed || std::fabs(body->GetLinearVelocity().y) > kMovingSpeed;
        for (const auto& face : faces_) {
            if (!moving) {
                face->changeBimbleAnimationStyle(BimbleAnimationRandom);
            } else if (mw::RandomStreams::stream(mw::RandomConsumer::Simulation).between(0, 4) == 0) {
                face->changeBimbleAnimationStyle(BimbleAnimationStruggle);
            }
        }
    }
    const float rotation = getRotation();
    if (std::fabs(rotation) > 0.00001f) {
        for (const auto& face : faces_) {
            face->setRotation(-rotation);
        }
    }
    applyLevel23Rule();
}
