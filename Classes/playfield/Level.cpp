#include "playfield/Level.h"

#include <limits>

#include "engine/base/Log.h"
#include "engine/textures/SpriteFrameCache.h"

#include "playfield/Bimble.h"
#include "playfield/Bomp.h"
#include "playfield/Config.h"
#include "playfield/Wood.h"

Level* Level::create(int levelNo, bool isLockLevel, bool isHaveNextLevel)
{
    return mw::createAutoreleased<Level>(levelNo, isLockLevel, isHaveNextLevel);
}

bool Level::init(int levelNo, bool isLockLevel, bool isHaveNextLevel)
{
    levelNo_ = levelNo;
    isLockLevel_ = isLockLevel;
    isHaveNextLevel_ = isHaveNextLevel;
    bimbleList_ = mw::Array::create();
    woodList_ = mw::Array::create();
    iceList_ = mw::Array::create();
    bompList_ = mw::Array::create();
    levelFilePath_ = mw::String::create("");
    return true;
}

std::string Level::chooseFile(bool tutorialComplete) const
{
    if (!fileOverride_.empty()) {
        return fileOverride_;
    }
    if (levelNo_ != 1) {
        return mw::formatString("%d.txt", levelNo_);
    }
    MW_LOGD("Level:load level data");
    if (tutorialComplete) {
        std::string name = mw::formatString("%d.txt", levelNo_);
        MW_LOGD("Level:load gameLevelDataFile:%s", name.c_str());
        return name;
    }
    MW_LOGD("Level:load TrialLevel");
    std::string name = mw::formatString("%d.txt", 0);
    MW_LOGD("Level:load TrialLevel datafile:%s", name.c_str());
    return name;
}

bool Level::loadLevelData(b2World* world, const Config& config, bool tutorialComplete)
{
    levelStar_ = kStartLives;
    levelLives_ = kStartLives;
    bimbleList_->removeAllObjects();
    woodList_->removeAllObjects();
    iceList_->removeAllObjects();
    bompList_->removeAllObjects();
    world_ = world;
    totalBimbleCount_ = 0;
    totalBarrierCount_ = 0;
    loadErrors_.clear();

    const std::string fileName = chooseFile(tutorialComplete);
    levelFilePath_ = mw::String::create(fileName);
    if (world == nullptr) {
        MW_LOGD("LevelCPP:m_world == null");
        return false;
    }

    PhysicsSprite::Setup setup;
    setup.gridUnit = config.getWoodStandardSize();
    setup.massPerUnit = config.getItemMass();
    setup.riseLimited = levelNo_ == kRiseLimitLevel;
    const LevelFileReader::Result file = LevelFileReader::readFile(fileName);
    if (!file.fileProblem.empty()) {
        loadError(fileName, 0, file.fileProblem);
        return true;
    }
    // Errors in file order: the records refused before a line come before its own.
    std::size_t refusal = 0;
    const auto refusedBefore = [&](int line) {
        for (; refusal < file.refusals.size() && file.refusals[refusal].line < line; ++refusal) {
            loadError(fileName, file.refusals[refusal].line, "record refused: " + file.refusals[refusal].reason);
        }
    };
    for (const LevelFileReader::Record& r : file.records) {
        refusedBefore(r.line);
        createPiece(r, world, setup, fileName);
    }
    refusedBefore(std::numeric_limits<int>::max());
    if (totalBimbleCount_ == 0 || totalBarrierCount_ == 0) {
        loadError(fileName, 0, "a level needs at least one cage and one block or bomb, or nothing is shown");
    }
    return true;
}

void Level::createPiece(const LevelFileReader::Record& r, b2World* world, const PhysicsSprite::Setup& setup,
                        const std::string& fileName)
{
    using Type = LevelFileReader::PieceType;
    MW_LOGD("LevelScene:propsType:%s %dx%d at (%f, %f) rotation %f", LevelFileReader::typeName(r.type), r.widthRatio,
            r.heightRatio, r.x, r.y, r.rotation);
    if (r.type == Type::Ice) {
        loadError(fileName, r.line, "ice is not supported: the record creates nothing");
        return;
    }
    bool framed = true;
    for (const std::string& frame : framesFor(r)) {
        if (mw::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame) == nullptr) {
            loadError(fileName, r.line, "missing frame " + frame + ": the record creates and counts nothing");
            framed = false;
        }
    }
    if (!framed) {
        return;
    }
    const mw::Vec2 position(r.x, r.y);
    // Appends a piece that was built to its list and counts it.
    const auto keep = [](PhysicsSprite* piece, mw::Array* list, int& count) {
        if (piece != nullptr) {
            list->addObject(piece);
            ++count;
        }
        return piece;
    };
    PhysicsSprite* piece = nullptr;
    switch (r.type) {
    case Type::Wood:
        piece = keep(Wood::Create(world, setup, r.widthRatio, r.heightRatio, position, r.rotation), woodList_.get(),
                     totalBarrierCount_);
        break;
    case Type::Bimble:
        piece = keep(Bimble::Create(world, setup, r.widthRatio, r.heightRatio, position, r.rotation),
                     bimbleList_.get(), totalBimbleCount_);
        break;
    case Type::Bomp:
        piece = keep(Bomp::Create(world, setup, r.widthRatio, r.heightRatio, position, r.rotation), bompList_.get(),
                     totalBarrierCount_);
        break;
    case Type::Ice:
        break;
    }
    if (piece == nullptr) {
        loadError(fileName, r.line, "the piece cannot be built: the record creates and counts nothing");
    }
}

void Level::loadError(const std::string& fileName, int line, const std::string& text)
{
    MW_LOGW("Level: %s:%d: %s", fileName.c_str(), line, text.c_str());
    loadErrors_.push_back({line, text});
}

std::vector<std::string> Level::framesFor(const LevelFileReader::Record& r)
{
    const std::string size = mw::formatString("%d_%d", r.widthRatio, r.heightRatio);
    switch (r.type) {
    case LevelFileReader::PieceType::Wood:
        if (r.widthRatio == 1 && r.heightRatio == 1) {
            return {"wood_1_1.png", "wood_1_1_2.png", "wood_1_1_3.png"};
        }
        return {"wood_" + size + ".png"};
    case LevelFileReader::PieceType::Bimble: return {"cage_" + size + ".png"};
    case LevelFileReader::PieceType::Bomp: return {"bomp_" + size + ".png"};
    case LevelFileReader::PieceType::Ice: return {};
    }
    return {};
}
