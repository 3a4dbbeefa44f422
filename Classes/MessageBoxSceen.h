#pragma once

#include <string>

#include "engine/math/Vec2.h"
#include "engine/scene/Layer.h"

#include "MessageBoxSceenDissmissDelegate.h"

/// The locked-level message box.
class MessageBoxSceen : public mw::Layer {
public:
    /// A box showing the number in text centred at position (design points). Autoreleased.
    static MessageBoxSceen* create(const std::string& text, const mw::Vec2& position);
    virtual MessageBoxSceenDissmissDelegate* getDelegate() const { return delegate_; }
    virtual void setDelegate(MessageBoxSceenDissmissDelegate* delegate) { delegate_ = delegate; }

private:
    MessageBoxSceen() = default;
    using mw::Layer::init;
    bool init(const std::string&, const mw::Vec2&) { return mw::Layer::init(); }
    template <typename T, typename... Args>
    friend T* mw::createAutoreleased(Args&&...);

    MessageBoxSceenDissmissDelegate* delegate_ = nullptr;
};
