// libFuzzer target: the save loader over arbitrary bytes. The first byte picks
// how the rest reaches the loader: as the bytes of a save archive, or as the
// XML document inside a valid protected archive. The game's data manager then
// starts over a folder holding that file beside an intact older copy, reads,
// sets and saves a value.
//
// Nothing may crash, the manager must always end up with a document, and the
// copy the save writes must load back with the value it set.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzSetup.h"

#include "saves/GameDataMananger.h"
#include "saves/GameDataOperate.h"
#include "saves/zipUtility.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"

namespace {

constexpr const char* kAppID = "com.quillbox.games.marblewick";
std::filesystem::path scratch;

void writeArchive(const std::filesystem::path& path, const std::string& xml)
{
    auto archive = mw::RefPtr<zipUtility>::adopt(new zipUtility());
    if (!archive->createZipFile(path.string(), kAppID) ||
        !archive->addFileToZipWithMemory(xml.data(), xml.size(), path.filename().string()) ||
        !archive->closeZipFile()) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The saves flush every copy to disk; memory-backed storage keeps that cheap.
    scratch = std::filesystem::exists("/dev/shm") ? fuzzsetup::start("savefuzz", "/dev/shm") : fuzzsetup::start("savefuzz");
    // The library's diagnostic lines would drown the fuzzer's own.
    if (!std::freopen("/dev/null", "w", stdout)) {
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (const auto& entry : std::filesystem::directory_iterator(scratch)) {
        std::filesystem::remove_all(entry.path());
    }
    const bool wrapped = size > 0 && (data[0] & 1) != 0;
    const std::string rest = size > 0 ? std::string(reinterpret_cast<const char*>(data) + 1, size - 1) : std::string();
    const std::filesystem::path newest = scratch / "GameData_1_0_0_7.xml";
    if (wrapped) {
        writeArchive(newest, rest);
    } else {
        std::ofstream(newest, std::ios::binary).write(rest.data(), static_cast<std::streamsize>(rest.size()));
    }
    writeArchive(scratch / "GameData_1_0_0_6.xml",
                 "<?xml version=\"1.0\"?>\n<Root><game_states_play_count>4</game_states_play_count></Root>\n");

    {
        auto operate = mw::RefPtr<GameDataOperate>::adopt(new GameDataOperate());
        for (const bool strict : {true, false}) {
            operate->loadFile(newest.string(), kAppID, strict);
            operate->getStringForKey("game_states_play_count", "");
            operate->serialize();
        }
        operate->discard();
    }
    {
        auto manager = GameDataMananger::createWithDirectory(scratch.string(), kAppID, "1.0");
        if (!manager->getDataOperate()->isValidateXML()) {
            std::abort();
        }
        manager->getIntegerForKey("game_states_play_count", 0);
        manager->getStringForKey("game_record_level_star", "");
        if (!manager->setIntegerForKey("fuzz_value", 42)) {
            std::abort();
        }
        auto check = mw::RefPtr<GameDataOperate>::adopt(new GameDataOperate());
        if (!check->openFileWithAppID(manager->getDataOperate()->getFilePath(), kAppID, false) ||
            check->getIntegerForKey("fuzz_value", 0) != 42) {
            std::abort();
        }
        check->discard();
    }
    mw::AutoreleasePool::getInstance().drain();
    return 0;
}
