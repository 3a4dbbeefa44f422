#pragma once

namespace mw {

/// Base of every engine object whose life is shared: an intrusive reference
/// count that starts at 1 for the creator.
///
/// `retain` adds an owner, `release` drops one and destroys the object when the
/// count reaches zero, and `autorelease` hands the creator's reference to the
/// deferred-release pool, which releases it once at the end of the current frame.
/// Keep references in `RefPtr` fields rather than calling these by hand.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    /// Adds one owner.
    void retain();

    /// Drops one owner; destroys the object when none is left.
    void release();

    /// Queues one `release` for the end of the frame and returns this object.
    Ref* autorelease();

    /// Current number of owners (pending deferred releases included).
    unsigned int getReferenceCount() const { return referenceCount_; }

protected:
    Ref() = default;
    virtual ~Ref();

private:
    unsigned int referenceCount_ = 1;
};

/// Allocates a T, runs its `init(args...)` and hands it to deferred release.
/// Returns null (and destroys the object) when init returns false; this is the
/// usual body of a class's static `create`.
template <typename T, typename... Args>
T* createAutoreleased(Args&&... args)
{
    T* object = new T();
    if (!object->init(static_cast<Args&&>(args)...)) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

} // namespace mw
