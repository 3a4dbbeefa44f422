#pragma once

#include <string>
#include <typeinfo>

namespace mw {

/// The C++ name of a type as written in the source ("mw::Scene",
/// "KBLMainScene"), from the compiler's RTTI; the mangled name when it cannot
/// be demangled.
std::string demangledName(const std::type_info& type);

/// The name of object's most derived class.
template <typename T>
std::string classNameOf(const T& object)
{
    return demangledName(typeid(object));
}

} // namespace mw
