/*
 * Keeps an ordered vector of retaining pointers. Searches compare addresses, not contents, and an
 * object added twice has two entries, each with its own reference.
 */
#include "engine/base/Array.h"

#include "engine/base/Assert.h"

namespace mw {

Array* Array::create()
{
    return static_cast<Array*>((new Array())->autorelease());
}

void Array::addObject(Ref* object)
{
    if (object) {
        objects_.emplace_back(object);
    }
}

void Array::insertObject(Ref* object, std::size_t index)
{
    MW_ASSERT(index <= objects_.size(), "insert index out of range");
    // MW_ASSERT only logs and goes on, so the range is tested again before the iterator is formed.
    if (object && index <= objects_.size()) {
        objects_.insert(objects_.begin() + static_cast<std::ptrdiff_t>(index), RefPtr<Ref>(object));
    }
}

Ref* Array::objectAtIndex(std::size_t index) const
{
    MW_ASSERT(index < objects_.size(), "index out of range");
    return index < objects_.size() ? objects_[index].get() : nullptr;
}

Ref* Array::lastObject() const
{
    return objects_.empty() ? nullptr : objects_.back().get();
}

std::size_t Array::indexOfObject(const Ref* object) const
{
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        if (objects_[i].get() == object) {
            return i;
        }
    }
    // npos is the largest size_t value, so it cannot be mistaken for a real position.
    return npos;
}

void Array::removeObject(const Ref* object)
{
    const std::size_t index = indexOfObject(object);
    if (index != npos) {
        // Erasing releases this entry's reference, which may destroy the object, and moves later
        // entries down by one.
        objects_.erase(objects_.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

void Array::removeObjectAtIndex(std::size_t index)
{
    MW_ASSERT(index < objects_.size(), "index out of range");
    if (index < objects_.size()) {
        objects_.erase(objects_.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

void Array::removeAllObjects()
{
    // Swap out first so a destructor that touches this list sees it empty.
    std::vector<RefPtr<Ref>> old;
    old.swap(objects_);
}

} // namespace mw
