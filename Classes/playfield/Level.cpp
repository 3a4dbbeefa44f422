#include "playfield/Level.h"

#include "engine/base/Log.h"

#include "playfield/Bimble.h"
#include "playfield/Bomp.h"
#include "playfield/Config.h"
#include "playfield/LevelFileReader.h"
#include "playfield/PhysicsSprite.h"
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
    using Type = LevelFileReader::PieceType;
    const LevelFileReader::Result file = LevelFileReader::readFile(fileName);
    for (const LevelFileReader::Record& r : file.records) {
        MW_LOGD("LevelScene:propsType:%s %dx%d at (%f, %f) rotation %f", LevelFileReader::typeName(r.type),
                r.widthRatio, r.heightRatio, r.x, r.y, r.rotation);
        const mw::Vec2 position(r.x, r.y);
        // A record whose piece cannot be built (its frame is missing) or that
        // names ice, which has no piece, counts nothing: a barrier nobody can
        // remove would make the level impossible to win.
        switch (r.type) {
        case Type::Wood:
            if (Wood* wood = Wood::Create(world, setup, r.widthRatio, r.heightRatio, position, r.rotation)) {
                woodList_->addObject(wood);
                ++totalBarrierCount_;
            }
            break;
        case Type::Bimble:
            if (Bimble* bimble = Bimble::Create(world, setup, r.widthRatio, r.heightRatio, position, r.rotation)) {
                bimbleList_->addObject(bimble);
                ++totalBimbleCount_;
            }
            break;
        case Type::Bomp:
            if (Bomp* bomp = Bomp::Create(world, setup, r.widthRatio, r.heightRatio, position, r.rotation)) {
                bompList_->addObject(bomp);
                ++totalBarrierCount_;
            }
            break;
        case Type::Ice:
            MW_LOGW("Level: %s:%d: ice is not supported; the record creates nothing", fileName.c_str(), r.line);
            break;
        }
    }
    return true;
}
