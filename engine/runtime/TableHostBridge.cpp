#include "engine/runtime/TableHostBridge.h"

namespace mw {

void TableHostBridge::registerMethod(const std::string& className, const std::string& methodName,
                                     const std::string& signature, Handler handler)
{
    for (Entry& entry : entries_) {
        if (entry.className == className && entry.methodName == methodName && entry.signature == signature) {
            entry.handler = std::move(handler);
            return;
        }
    }
    entries_.push_back({className, methodName, signature, std::move(handler)});
}

void TableHostBridge::clear() { entries_.clear(); }

std::optional<HostBridge::Method> TableHostBridge::findStaticMethod(const std::string& className,
                                                                    const std::string& methodName,
                                                                    const std::string& signature)
{
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        if (entry.className == className && entry.methodName == methodName && entry.signature == signature) {
            return Method{static_cast<int>(i)};
        }
    }
    return std::nullopt;
}

HostValue TableHostBridge::callStaticMethod(const Method& method, const std::vector<HostValue>& args)
{
    if (method.id < 0 || static_cast<std::size_t>(method.id) >= entries_.size() || !entries_[method.id].handler) {
        return {};
    }
    return entries_[method.id].handler(args);
}

} // namespace mw
