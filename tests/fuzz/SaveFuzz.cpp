// libFuzzer target: the save loader over arbitrary bytes, all in memory. The
// first byte picks how the rest reaches the loader: as the bytes of a save
// archive (even), or as the XML document a valid archive holds (odd). Each
// input is loaded strictly and with recovery into the document of the game's
// data manager (the in-memory one: no file is read or written), which reads
// values, and then sets and saves a number and a text.
//
// Nothing may crash; a load says whether it left a document; a document that
// loaded must take the sets, and its text must load back with the number set
// (and, when it loaded strictly, strictly and with the text set too).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "saves/GameDataMananger.h"
#include "saves/GameDataOperate.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"

namespace {

constexpr const char* kAppID = "com.quillbox.games.marblewick";

using Status = GameDataOperate::LoadStatus;

Status load(GameDataOperate& into, bool archive, const std::uint8_t* data, std::size_t size, bool strict)
{
    return archive ? into.loadData(std::vector<std::uint8_t>(data, data + size), kAppID, strict)
                   : into.loadText(data, size, strict);
}

// Reads key as every kind of value the game stores.
void readEveryKind(const GameDataMananger& manager, const std::string& key)
{
    manager.getIntegerForKey(key, 0);
    manager.getDoubleForKey(key, 0.0);
    manager.getFloatForKey(key, 0.0f);
    manager.getBoolForKey(key, false);
    manager.getStringForKey(key, "");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    mw::Log::setLevel(mw::LogLevel::None);
    // The library's diagnostic lines would drown the fuzzer's own.
    if (!std::freopen("/dev/null", "w", stdout)) {
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const bool archive = size > 0 && (data[0] & 1) == 0;
    const std::uint8_t* rest = size > 0 ? data + 1 : data;
    const std::size_t restSize = size > 0 ? size - 1 : 0;

    auto manager = GameDataMananger::createInMemory();
    GameDataOperate* document = manager->getDataOperate();
    // Strictly first, then with recovery, which takes every document a strict
    // load takes, as the same tree; the manager goes on with the second.
    bool strictLoads = false;
    bool loads = false;
    for (const bool strict : {true, false}) {
        loads = load(*document, archive, rest, restSize, strict) == Status::Loaded;
        if (loads != document->isValidateXML() || (strictLoads && !loads)) {
            std::abort();
        }
        strictLoads = strictLoads || (strict && loads);
        readEveryKind(*manager, "game_states_play_count");
        manager->getStringForKey("game_record_level_star", "");
        document->serialize();
    }
    if (loads) {
        // The input's last bytes as a text value: the document takes it only
        // when it is XML text, and a sound document then gives it back. (One
        // mended by recovery may keep bytes that are not UTF-8, and its next
        // load mends again, at the cost of escaped characters.)
        const std::size_t textSize = std::min<std::size_t>(restSize, 24);
        const std::string value(reinterpret_cast<const char*>(rest + restSize - textSize), textSize);
        if (!manager->setIntegerForKey("fuzz_value", 42)) {
            std::abort();
        }
        const bool valueTaken = manager->setStringForKey("fuzz_text", value);
        const std::string text = document->serialize();
        auto check = mw::RefPtr<GameDataOperate>::adopt(new GameDataOperate());
        if (check->loadText(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), strictLoads) !=
                Status::Loaded ||
            check->getIntegerForKey("fuzz_value", 0) != 42 ||
            (strictLoads && valueTaken && check->getStringForKey("fuzz_text", "") != value)) {
            std::abort();
        }
        check->discard();
    }
    document->discard();
    manager = nullptr;
    mw::AutoreleasePool::getInstance().drain();
    return 0;
}
