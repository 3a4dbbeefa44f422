#include "scenery/Fan.h"

#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"

#include "assets/ResourceItems.h"

Fan* Fan::create(const mw::Vec2& position, DAY_NIGHT dayNight)
{
    return mw::createAutoreleased<Fan>(position, dayNight);
}

bool Fan::init(const mw::Vec2& position, DAY_NIGHT dayNight)
{
    if (!mw::Node::init()) {
        return false;
    }
    position_ = position;
    dayNight_ = dayNight;
    return loadContent();
}

bool Fan::loadContent()
{
    const bool day = dayNight_ == DAY;
    first_ = ResourceItems::sprite(day ? "play_day_4_fan_1" : "play_night_4_fan_1");
    second_ = ResourceItems::sprite(day ? "play_day_4_fan_2" : "play_night_4_fan_2");
    third_ = ResourceItems::sprite(day ? "play_day_4_fan_3" : "play_night_4_fan_3");
    if (!first_ || !second_ || !third_) {
        return false;
    }
    for (mw::Sprite* part : {first_.get(), second_.get(), third_.get()}) {
        addChild(part);
        part->setPosition(position_);
    }
    second_->runAction(mw::RepeatForever::create(mw::RotateBy::create(kBladeSeconds, kBladeDegrees)));
    return true;
}
