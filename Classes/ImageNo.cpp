/*
 * Creates a digit node, handing number, style and position to createAutoreleased.
 */
#include "ImageNo.h"

ImageNo* ImageNo::create(int number, ImageNoStyle style, const mw::Vec2& position)
{
    return mw::createAutoreleased<ImageNo>(number, style, position);
}
