/*
 * Creates the message box, handing text and position to createAutoreleased.
 */
#include "MessageBoxSceen.h"

MessageBoxSceen* MessageBoxSceen::create(const std::string& text, const mw::Vec2& position)
{
    return mw::createAutoreleased<MessageBoxSceen>(text, position);
}
