#include "playfield/Wood.h"

#include "engine/runtime/RandomStreams.h"
#include "engine/base/Log.h"


Wood* Wood::Create(b2World* world, const Setup& setup, int widthRatio, int heightRatio,
                   const mw::Vec2& position, float rotation)
{
    Wood* wood = new Wood();
    if (!wood->initWithWord(world, setup, widthRatio, heightRatio, position, rotation)) {
        delete wood;
        return nullptr;
    }
    wood->autorelease();
    return wood;
}

bool Wood::initWithWord(b2World* world, const Setup& setup, int widthRatio, int heightRatio,
                        const mw::Vec2& position, float rotation)
{
    world_ = world;
    widthRatio_ = widthRatio;
    heightRatio_ = heightRatio;

    imageName_ = mw::formatString("wood_%d_%d", widthRatio, heightRatio);
    int tag = kTagWood;
    if (imageName_ == "wood_1_1") {
        switch (mw::RandomStreams::stream(mw::RandomConsumer::Simulation).between(1, 4)) {
        case 2:
            imageName_ += "_2";
            tag = kTagLittleWoodBox;
            break;
        case 3:
            imageName_ += "_3";
            tag = kTagMetalBox;
            break;
        default:
            break;
        }
    }
    imageName_ += ".png";
    if (!Sprite::init() || !setSpriteFrame(imageName_)) {
        return false;
    }

    createPieceBody(world, setup, PieceBody::Kind::Wood, widthRatio, heightRatio, position, rotation);
    setTag(tag);
    return true;
}

void Wood::update(float) { applyLevel23Rule(); }
