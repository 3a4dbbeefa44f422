#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/HostBridge.h"

namespace mw {

/// A host bridge backed by handlers registered under the same class, name and
/// signature as the device's methods: the desktop host and tests use it.
class TableHostBridge : public HostBridge {
public:
    using Handler = std::function<HostValue(const std::vector<HostValue>&)>;

    /// Registers (or replaces) the handler for one method.
    void registerMethod(const std::string& className, const std::string& methodName, const std::string& signature,
                        Handler handler);

    /// Removes every handler.
    void clear();

    std::optional<Method> findStaticMethod(const std::string& className, const std::string& methodName,
                                           const std::string& signature) override;
    HostValue callStaticMethod(const Method& method, const std::vector<HostValue>& args) override;

private:
    struct Entry {
        std::string className;
        std::string methodName;
        std::string signature;
        Handler handler;
    };
    std::vector<Entry> entries_;
};

} // namespace mw
