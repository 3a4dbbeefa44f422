#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

#include <cstdarg>
#include <cstddef>

namespace mw {
class Array;
}

/// A list of integers, kept as an engine list of strings holding "%d" text.
class NumberArray : public mw::Ref {
public:
    /// What `intWithIndex` returns for an index past the end or a non-number item.
    static constexpr int kNoNumber = -43;

    NumberArray();
    /// An autoreleased empty list; retain it to keep it.
    static NumberArray* create();
    /// An autoreleased list of first and the further ints up to (not
    /// including) the first 0: create(4, 5, 0) holds 4 and 5.
    static NumberArray* create(int first, ...);
    bool init();
    /// Adds first, then every further int until one equals 0 (not added).
    bool initWithInt(int first, ...);

    void addInt(int value);
    /// Number of items; 0 when there is no list.
    std::size_t count() const;
    /// The integer at index, or kNoNumber past the end or for a non-string item.
    int intWithIndex(std::size_t index) const;
    bool containsInt(int value) const;
    /// Removes the item at index; ignored past the end.
    void removeWithIndex(std::size_t index);
    void removeAllNumber();

protected:
    template <typename T, typename... Args>
    friend T* mw::createAutoreleased(Args&&...);
    ~NumberArray() override;

private:
    bool addUntilZero(int first, va_list rest);

    mw::RefPtr<mw::Array> list_;
};
