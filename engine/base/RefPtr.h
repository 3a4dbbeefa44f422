#pragma once

#include <cstddef>
#include <utility>

namespace mw {

/// A field that owns one reference to a `Ref`-derived object: it retains what
/// it is given and releases it when reassigned or destroyed.
///
/// Assigning a freshly `create`d (autoreleased) object keeps it alive past the
/// end of the frame. `adopt` takes over a reference the caller already owns
/// (for example from `new`) without retaining again.
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* object) : object_(object) { retainObject(); }
    RefPtr(const RefPtr& other) : object_(other.object_) { retainObject(); }
    RefPtr(RefPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    template <typename U>
    RefPtr(const RefPtr<U>& other) : object_(other.get()) { retainObject(); }
    ~RefPtr() { releaseObject(); }

    RefPtr& operator=(const RefPtr& other)
    {
        reset(other.object_);
        return *this;
    }
    RefPtr& operator=(RefPtr&& other) noexcept
    {
        if (this != &other) {
            releaseObject();
            object_ = std::exchange(other.object_, nullptr);
        }
        return *this;
    }
    RefPtr& operator=(T* object)
    {
        reset(object);
        return *this;
    }
    RefPtr& operator=(std::nullptr_t)
    {
        reset(nullptr);
        return *this;
    }

    /// Takes over one reference the caller owns, without retaining.
    static RefPtr adopt(T* object)
    {
        RefPtr pointer;
        pointer.object_ = object;
        return pointer;
    }

    /// Replaces the held object: retains the new one first, then releases the old.
    void reset(T* object = nullptr)
    {
        if (object) {
            object->retain();
        }
        T* old = std::exchange(object_, object);
        if (old) {
            old->release();
        }
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    operator T*() const { return object_; }

private:
    void retainObject()
    {
        if (object_) {
            object_->retain();
        }
    }
    void releaseObject()
    {
        if (object_) {
            std::exchange(object_, nullptr)->release();
        }
    }

    T* object_ = nullptr;
};

} // namespace mw
