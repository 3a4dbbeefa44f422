#pragma once

#include <vector>

namespace mw {

class Ref;

/// The deferred-release pool: objects handed to it by `Ref::autorelease` are
/// released once when the pool is drained. The director drains it at the end
/// of every frame; headless tools and tests drain it themselves.
/// Main thread only.
class AutoreleasePool {
public:
    static AutoreleasePool& getInstance();

    /// Queues one release of object.
    void addObject(Ref* object);

    /// Releases every queued object once, including objects queued while draining.
    void drain();

    /// Number of releases waiting.
    std::size_t size() const { return objects_.size(); }

    /// True when object has a release waiting.
    bool contains(const Ref* object) const;

private:
    AutoreleasePool() = default;
    std::vector<Ref*> objects_;
};

} // namespace mw
