#include "playfield/Bomp.h"

#include "engine/base/Log.h"


Bomp* Bomp::Create(b2World* world, const Setup& setup, int widthRatio, int heightRatio,
                   const mw::Vec2& position, float rotation)
{
    Bomp* bomp = new Bomp();
    if (!bomp->initWithWorld(world, setup, widthRatio, heightRatio, position, rotation)) {
        delete bomp;
        return nullptr;
    }
    bomp->autorelease();
    return bomp;
}

bool Bomp::initWithWorld(b2World* world, const Setup& setup, int widthRatio, int heightRatio,
                         const mw::Vec2& position, float rotation)
{
    world_ = world;
    widthRatio_ = widthRatio;
    heightRatio_ = heightRatio;
    imageName_ = mw::formatString("bomp_%d_%d.png", widthRatio, heightRatio);
    if (!Sprite::init() || !setSpriteFrame(imageName_)) {
        return false;
    }
    createPieceBody(world, setup, PieceBody::Kind::Bomb, widthRatio, heightRatio, position, rotation);
    setTag(kTagBomp);
    return true;
}
