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
    const std::string prefix = dayNight_ == DAY ? "play_day_4_fan_" : "play_night_4_fan_";
    for (const char* part : {"1", "2", "3"}) {
        if (!ResourceItems::hasFrame(prefix + part)) {
            return false;
        }
    }
    first_ = ResourceItems::sprite(prefix + "1");
    second_ = ResourceItems::sprite(prefix + "2");
    third_ = ResourceItems::sprite(prefix + "3");
    for (mw::Sprite* part : {first_.get(), second_.get(), third_.get()}) {
        addChild(part);
        part->setPosition(position_);
    }
    second_->runAction(mw::RepeatForever::create(mw::RotateBy::create(kBladeSeconds, kBladeDegrees)));
    return true;
}
