#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mw {

class Ref;

/// Named broadcasts on the main thread: observers register a call-back under
/// an owner and a name; posting the name calls every call-back registered
/// for it, in registration order, with the posted object (may be null).
///
/// Observers may add or remove observers (themselves included) from inside a
/// call-back: a removed observer is not called again, even later in the same
/// post, and one added during a post is first called by the next post.
class NotificationCenter {
public:
    using Callback = std::function<void(Ref*)>;

    static NotificationCenter* getInstance();

    /// Registers callback for owner and name. owner is an identity only (never
    /// dereferenced). Registering the same owner and name again replaces the
    /// call-back, keeping its place in the order.
    void addObserver(void* owner, const std::string& name, Callback callback);
    /// Removes owner's observer of name, if any.
    void removeObserver(void* owner, const std::string& name);
    /// Removes every observer of owner. Call it from the owner's destructor.
    void removeAllObservers(void* owner);

    /// Calls every observer of name with object.
    void postNotification(const std::string& name, Ref* object = nullptr);

    /// Number of observers of name (for diagnostics and tests).
    std::size_t observerCount(const std::string& name) const;

private:
    struct Observer {
        void* owner;
        std::string name;
        Callback callback;
        bool removed = false;
    };

    NotificationCenter() = default;
    void detach(const std::function<bool(const Observer&)>& matches);

    std::vector<std::shared_ptr<Observer>> observers_;
};

} // namespace mw
