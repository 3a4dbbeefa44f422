#pragma once

#include "engine/scene/Layer.h"

#include "KBLHelpSceneDissmissDelegate.h"

namespace mw {
class Scene;
}
class Level;

/// The help pages.
class KBLHelpScene : public mw::Layer {
public:
    /// A new scene holding one new help layer (from the home screen); autoreleased.
    static mw::Scene* scene();
    static KBLHelpScene* create();
    /// The play screen to tell when the help leaves it; not retained.
    virtual KBLHelpSceneDissmissDelegate* getDelegate() const { return delegate_; }
    virtual void setDelegate(KBLHelpSceneDissmissDelegate* delegate) { delegate_ = delegate; }

private:
    KBLHelpScene() = default;
    bool init() override { return mw::Layer::init(); }
    template <typename T, typename... Args>
    friend T* mw::createAutoreleased(Args&&...);

    KBLHelpSceneDissmissDelegate* delegate_ = nullptr;
};
