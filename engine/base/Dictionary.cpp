#include "engine/base/Dictionary.h"

#include "engine/base/PlistReader.h"
#include "engine/base/String.h"

namespace mw {

Dictionary* Dictionary::create()
{
    return static_cast<Dictionary*>((new Dictionary())->autorelease());
}

Dictionary* Dictionary::createWithContentsOfFile(const std::string& path)
{
    RefPtr<Dictionary> read = PlistReader::readDictionaryFile(path);
    if (!read) {
        return create();
    }
    // One extra reference for the pool; the RefPtr drops its own on return.
    read->retain();
    read->autorelease();
    return read.get();
}

Ref* Dictionary::objectForKey(const std::string& key) const
{
    const auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : it->second.get();
}

String* Dictionary::valueForKey(const std::string& key) const
{
    return dynamic_cast<String*>(objectForKey(key));
}

void Dictionary::setObject(Ref* object, const std::string& key)
{
    if (!object) {
        removeObjectForKey(key);
        return;
    }
    entries_[key] = object;
}

void Dictionary::removeObjectForKey(const std::string& key)
{
    const auto it = entries_.find(key);
    if (it != entries_.end()) {
        // Release after the entry is gone, so a destructor sees a consistent map.
        RefPtr<Ref> old = std::move(it->second);
        entries_.erase(it);
    }
}

void Dictionary::removeAllObjects()
{
    Map old;
    old.swap(entries_);
}

std::vector<std::string> Dictionary::allKeys() const
{
    std::vector<std::string> keys;
    keys.reserve(entries_.size());
    for (const auto& entry : entries_) {
        keys.push_back(entry.first);
    }
    return keys;
}

} // namespace mw
