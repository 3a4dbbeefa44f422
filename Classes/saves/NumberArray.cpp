#include "saves/NumberArray.h"

#include "engine/base/Array.h"
#include "engine/base/String.h"

#include <cstdarg>

NumberArray::NumberArray() = default;
NumberArray::~NumberArray() = default;

NumberArray* NumberArray::create()
{
    return mw::createAutoreleased<NumberArray>();
}

NumberArray* NumberArray::create(int first, ...)
{
    auto* numbers = new NumberArray();
    va_list rest;
    va_start(rest, first);
    numbers->addUntilZero(first, rest);
    va_end(rest);
    numbers->autorelease();
    return numbers;
}

bool NumberArray::init()
{
    list_ = mw::Array::create();
    return true;
}

bool NumberArray::initWithInt(int first, ...)
{
    va_list rest;
    va_start(rest, first);
    const bool ok = addUntilZero(first, rest);
    va_end(rest);
    return ok;
}

bool NumberArray::addUntilZero(int first, va_list rest)
{
    if (!list_) {
        init();
    }
    addInt(first);
    for (int value = va_arg(rest, int); value != 0; value = va_arg(rest, int)) {
        addInt(value);
    }
    return true;
}

void NumberArray::addInt(int value)
{
    if (!list_) {
        init();
    }
    list_->addObject(mw::String::createWithFormat("%d", value));
}

std::size_t NumberArray::count() const
{
    return list_ ? list_->count() : 0;
}

int NumberArray::intWithIndex(std::size_t index) const
{
    if (index >= count()) {
        return kNoNumber;
    }
    const auto* text = dynamic_cast<const mw::String*>(list_->objectAtIndex(index));
    return text ? text->intValue() : kNoNumber;
}

bool NumberArray::containsInt(int value) const
{
    for (std::size_t i = 0; i < count(); ++i) {
        if (intWithIndex(i) == value) {
            return true;
        }
    }
    return false;
}

void NumberArray::removeWithIndex(std::size_t index)
{
    if (index < count()) {
        list_->removeObjectAtIndex(index);
    }
}

void NumberArray::removeAllNumber()
{
    if (list_) {
        list_->removeAllObjects();
    }
}
