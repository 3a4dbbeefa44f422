#pragma once

#include "engine/base/RefPtr.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

/// Which art a scenery piece is drawn with.
enum DAY_NIGHT {
    DAY = 0,
    NIGHT = 1,
};

/// A wall fan in a scenery: three part sprites stacked at one point, back to
/// front the housing, the blades and the front grille. The blades turn
/// clockwise by 180 degrees every 5 seconds, forever. The frames are
/// "play_day_4_fan_1" to "_3" for `DAY` and "play_night_4_fan_1" to "_3" for
/// `NIGHT`. The node itself stays at (0, 0); the parts stand at the position
/// in the parent's space (design points).
class Fan : public mw::Node {
public:
    static constexpr float kBladeDegrees = 180.0f;
    static constexpr float kBladeSeconds = 5.0f;

    /// A fan at position (design points) with the art of dayNight, turning
    /// once it is on the stage. Autoreleased; null when a part frame is missing.
    static Fan* create(const mw::Vec2& position, DAY_NIGHT dayNight);

    mw::Vec2 getFanPosition() const { return position_; }
    DAY_NIGHT getDayNight() const { return dayNight_; }
    /// The parts, back to front (owned by the fan); the second one turns.
    mw::Sprite* getFirstPart() const { return first_.get(); }
    mw::Sprite* getSecondPart() const { return second_.get(); }
    mw::Sprite* getThirdPart() const { return third_.get(); }

protected:
    Fan() = default;
    ~Fan() override = default;
    template <typename T, typename... Args>
    friend T* mw::createAutoreleased(Args&&...);

private:
    using mw::Node::init;
    bool init(const mw::Vec2& position, DAY_NIGHT dayNight);
    /// Makes the three parts, places them and starts the blades; false when a frame is missing.
    bool loadContent();

    mw::Vec2 position_;
    mw::RefPtr<mw::Sprite> first_;
    mw::RefPtr<mw::Sprite> second_;
    mw::RefPtr<mw::Sprite> third_;
    DAY_NIGHT dayNight_ = DAY;
};
