#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace mw {

/// An ordered list of retained objects: adding retains, removing releases.
///
/// Range-for visits the entries as `Ref*`; do not add or remove entries while
/// iterating. Indexes out of range are programmer errors: they are reported
/// through MW_ASSERT and yield null / do nothing.
class Array : public Ref {
public:
    /// An owned (not autoreleased) empty list; prefer `create`.
    Array() = default;

    /// An autoreleased empty list.
    static Array* create();

    /// Appends object (null is ignored).
    void addObject(Ref* object);
    /// Inserts object before index; index == count() appends.
    void insertObject(Ref* object, std::size_t index);

    /// The entry at index, or null when out of range.
    Ref* objectAtIndex(std::size_t index) const;
    /// The last entry, or null when empty.
    Ref* lastObject() const;
    std::size_t count() const { return objects_.size(); }

    /// Position of the first entry that is object, or `npos`.
    std::size_t indexOfObject(const Ref* object) const;
    bool containsObject(const Ref* object) const { return indexOfObject(object) != npos; }

    /// Removes the first entry that is object; nothing when absent.
    void removeObject(const Ref* object);
    void removeObjectAtIndex(std::size_t index);
    void removeAllObjects();

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    class Iterator {
    public:
        using Inner = std::vector<RefPtr<Ref>>::const_iterator;
        explicit Iterator(Inner inner) : inner_(inner) {}
        Ref* operator*() const { return inner_->get(); }
        Iterator& operator++()
        {
            ++inner_;
            return *this;
        }
        bool operator==(const Iterator& other) const { return inner_ == other.inner_; }

    private:
        Inner inner_;
    };
    Iterator begin() const { return Iterator(objects_.begin()); }
    Iterator end() const { return Iterator(objects_.end()); }

private:
    std::vector<RefPtr<Ref>> objects_;
};

} // namespace mw
