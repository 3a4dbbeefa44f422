#include "scenery/Leaf.h"

#include <cmath>

#include "engine/actions/MoveTo.h"
#include "engine/actions/Place.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/Sequence.h"

#include "assets/ResourceItems.h"

Leaf* Leaf::create(const mw::Vec2& start, const mw::Vec2& end) { return mw::createAutoreleased<Leaf>(start, end); }

bool Leaf::init(const mw::Vec2& start, const mw::Vec2& end)
{
    if (!mw::Node::init()) {
        return false;
    }
    position_ = start;
    startPosition_ = start;
    endPosition_ = end;
    if (!ResourceItems::hasFrame("play_day_leaves_1")) {
        return false;
    }
    sprite_ = ResourceItems::sprite("play_day_leaves_1");
    addChild(sprite_.get());
    sprite_->setPosition(start);
    sprite_->runAction(mw::RepeatForever::create(mw::RotateBy::create(kTurnSeconds, kTurnDegrees)));
    sprite_->runAction(mw::RepeatForever::create(
        mw::Sequence::create({mw::MoveTo::create(getFallSeconds(), end), mw::Place::create(start)})));
    return true;
}

float Leaf::getFallSeconds() const
{
    return std::hypot(endPosition_.x - startPosition_.x, endPosition_.y - startPosition_.y) / kFallSpeed;
}
