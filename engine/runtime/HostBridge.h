#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace mw {

/// A value passed to or returned from a host method: nothing, an int or a string.
using HostValue = std::variant<std::monostate, int, std::string>;

/// The one way to the device: static methods of host classes, found by class
/// name ("com/example/Activity"), method name and JNI signature ("(I)V").
/// On Android this is JNI; on the desktop a table of handlers.
class HostBridge {
public:
    /// An opaque handle to a found method.
    struct Method {
        int id = -1;
    };

    virtual ~HostBridge() = default;

    /// Looks a static method up; nullopt when the host has no such method.
    virtual std::optional<Method> findStaticMethod(const std::string& className, const std::string& methodName,
                                                   const std::string& signature) = 0;

    /// Calls a found method with args (ints and strings, in order) and returns
    /// its result: a string for "Ljava/lang/String;" results, else nothing.
    virtual HostValue callStaticMethod(const Method& method, const std::vector<HostValue>& args) = 0;
};

} // namespace mw
