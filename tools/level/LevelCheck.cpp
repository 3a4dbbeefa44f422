#include "LevelCheck.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/runtime/FileUtils.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/textures/SpriteFrameCache.h"

#include "playfield/Config.h"
#include "assets/ResourceItems.h"
#include "playfield/Bimble.h"
#include "playfield/Bomp.h"
#include "playfield/LevelFileReader.h"
#include "playfield/LevelSimulation.h"
#include "playfield/PhysicsSprite.h"
#include "playfield/PhysicsUnits.h"
#include "playfield/PieceBody.h"
#include "playfield/LevelSolution.h"
#include "PieceGeometry.h"
#include "screens/PlayHudLayout.h"
#include "playfield/Wood.h"

namespace {

// The table spans 36 to 284 points across on the 320-point screen.
constexpr float kTableLeft = 36.0f;
constexpr float kTableRight = 284.0f;
constexpr float kPointsPerMetre = PhysicsUnits::kPointsPerMetre;
constexpr float kDegreesPerRadian = PhysicsUnits::kDegreesPerRadian;
// The design screen, points; outlines may reach this far past its edges
// (rounding in the level files).
constexpr float kScreenWidth = 320.0f;
constexpr float kScreenHeight = 480.0f;
constexpr float kOffScreenSlack = 0.5f;

PieceBody::Kind kindOf(LevelFileReader::PieceType type)
{
    switch (type) {
    case LevelFileReader::PieceType::Bimble: return PieceBody::Kind::Cage;
    case LevelFileReader::PieceType::Bomp: return PieceBody::Kind::Bomb;
    default: return PieceBody::Kind::Wood;
    }
}

bool isPiece(int tag)
{
    return tag == Wood::kTagWood || tag == Wood::kTagLittleWoodBox || tag == Wood::kTagMetalBox ||
           tag == Bimble::kTagBimble || tag == Bomp::kTagBomp;
}

class Checker {
public:
    Checker(const std::string& fileName, std::ostream& out) : fileName_(fileName), out_(out) {}

    void error(int line, const std::string& text)
    {
        out_ << fileName_ << ":" << line << ": error: " << text << "\n";
        ++errors;
    }
    void warning(int line, const std::string& text)
    {
        out_ << fileName_ << ":" << line << ": warning: " << text << "\n";
        ++warnings;
    }

    // The file line of every piece the level created, by its sprite.
    void mapPieces(const std::vector<const LevelFileReader::Record*>& created, Level* level)
    {
        std::map<LevelFileReader::PieceType, mw::Array*> lists = {{LevelFileReader::PieceType::Wood, level->getWoodList()},
                                                                   {LevelFileReader::PieceType::Bimble, level->getBimbleList()},
                                                                   {LevelFileReader::PieceType::Bomp, level->getBompList()}};
        std::map<LevelFileReader::PieceType, std::size_t> next;
        for (const LevelFileReader::Record* r : created) {
            mw::Array* list = lists[r->type];
            const std::size_t i = next[r->type]++;
            if (list != nullptr && i < list->count()) {
                lines_[static_cast<const mw::Ref*>(list->objectAtIndex(i))] = r->line;
            }
        }
    }

    int lineOf(const b2Body* body) const
    {
        auto it = lines_.find(PhysicsSprite::fromBody(body));
        return it == lines_.end() ? 0 : it->second;
    }

    static std::vector<b2Body*> pieces(LevelSimulation& play)
    {
        std::vector<b2Body*> found;
        for (b2Body* body = play.getLevelScene()->getWorld()->GetBodyList(); body != nullptr; body = body->GetNext()) {
            const PhysicsSprite* sprite = PhysicsSprite::fromBody(body);
            if (sprite != nullptr && isPiece(sprite->getTag())) {
                found.push_back(body);
            }
        }
        return found;
    }

    // Pieces overlapping one another or the table where they start.
    void checkOverlaps(LevelSimulation& play)
    {
        std::vector<b2Body*> bodies = pieces(play);
        std::vector<b2Body*> all = bodies;
        for (b2Body* body = play.getLevelScene()->getWorld()->GetBodyList(); body != nullptr; body = body->GetNext()) {
            if (body->GetType() == b2_staticBody && PhysicsSprite::fromBody(body) != nullptr) {
                all.push_back(body);  // the table
            }
        }
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            for (std::size_t j = i + 1; j < all.size(); ++j) {
                const float depth = PieceGeometry::overlap(bodies[i], all[j]);
                if (depth > LevelCheck::kMaxOverlap) {
                    const int other = lineOf(all[j]);
                    error(lineOf(bodies[i]),
                          mw::formatString("overlaps %s by %.1f points at the start",
                                           other > 0 ? mw::formatString("the piece of line %d", other).c_str()
                                                     : "the table",
                                           depth));
                }
            }
        }
    }

    // What a player sees where the pieces start: nothing under the play
    // screen's buttons, the cages whole on the screen, faces in every cage.
    void checkScreen(LevelSimulation& play)
    {
        const bool tutorial = play.getLevelScene()->getIsTrial();
        const bool last =
            play.getLevel()->getLevelNo() == LevelSimulation::getConfig()->getCurrentTotalLevelCount();
        std::vector<std::pair<std::string, mw::Rect>> buttons;
        for (const PlayHudLayout::Button& b : PlayHudLayout::visibleButtons(tutorial, last)) {
            if (ResourceItems::hasFrame(b.normalKey)) {
                const mw::RefPtr<mw::MenuItemSprite> item =
                    ResourceItems::item(b.normalKey, b.selectedKey, b.positionKey, {});
                buttons.emplace_back(b.normalKey, item->getBoundingBox());
            } else {
                warning(0, "no frame for the button " + b.normalKey + ": its place is not checked");
            }
        }
        for (b2Body* body : pieces(play)) {
            const bool cage = PhysicsSprite::fromBody(body)->getTag() == Bimble::kTagBimble;
            for (const auto& [name, rect] : buttons) {
                if (PieceGeometry::reaches(body, rect, 0.0f)) {
                    error(lineOf(body), mw::formatString("starts under the button %s (%.0f to %.0f across, %.0f to "
                                                         "%.0f up)",
                                                         name.c_str(), rect.getMinX(), rect.getMaxX(), rect.getMinY(),
                                                         rect.getMaxY()));
                }
            }
            const mw::Rect box = PieceGeometry::bounds(body);
            const float off = std::max({-box.getMinX(), box.getMaxX() - kScreenWidth, -box.getMinY(),
                                        box.getMaxY() - kScreenHeight});
            if (off > kOffScreenSlack) {
                const std::string text = mw::formatString("reaches %.1f points off the screen (%.1f to %.1f across, "
                                                          "%.1f to %.1f up)",
                                                          off, box.getMinX(), box.getMaxX(), box.getMinY(),
                                                          box.getMaxY());
                if (cage) {
                    error(lineOf(body), "a cage " + text);
                } else {
                    warning(lineOf(body), text);
                }
            }
        }
        for (mw::Ref* piece : *play.getLevel()->getBimbleList()) {
            auto* cage = static_cast<Bimble*>(piece);
            if (cage->getFaces().empty()) {
                warning(lineOf(cage->getBody()),
                        "a cage of this size shows no face: the player sees an empty cage");
            }
        }
    }

    // Left alone for 50 seconds, nothing should move, and the level should not end.
    void checkStill(LevelSimulation& play)
    {
        struct Start {
            b2Body* body;
            b2Vec2 position;
            float angle;
            float drift = 0.0f;
            float turn = 0.0f;
        };
        std::vector<Start> starts;
        for (b2Body* body : pieces(play)) {
            starts.push_back({body, body->GetPosition(), body->GetAngle()});
        }
        for (int t = 0; t < LevelCheck::kStillTicks && play.getOutcome().state == GAME_PLAYING; ++t) {
            play.tick();
            const std::vector<b2Body*> now = pieces(play);
            for (Start& s : starts) {
                if (s.body == nullptr) {
                    continue;
                }
                if (std::find(now.begin(), now.end(), s.body) == now.end()) {
                    warning(lineOf(s.body), "falls off the table untouched");
                    s.body = nullptr;
                    continue;
                }
                s.drift = std::max(s.drift, (s.body->GetPosition() - s.position).Length() * kPointsPerMetre);
                s.turn = std::max(s.turn, std::fabs(s.body->GetAngle() - s.angle) * kDegreesPerRadian);
            }
        }
        for (const Start& s : starts) {
            if (s.body != nullptr && (s.drift > LevelCheck::kMaxDrift || s.turn > LevelCheck::kMaxTurn)) {
                warning(lineOf(s.body), mw::formatString("moves %.1f points and turns %.1f degrees in the first "
                                                         "50 seconds untouched",
                                                         s.drift, s.turn));
            }
        }
        const LevelSimulation::Outcome outcome = play.getOutcome();
        if (outcome.state != GAME_PLAYING) {
            warning(0, mw::formatString("left alone the level ends (%s at tick %d)",
                                        LevelSimulation::stateName(outcome.state), outcome.tick));
        }
    }

    // Every stored tap well inside a block or bomb, and the whole a three-star win.
    void checkSolution(LevelSimulation& play, const std::string& file, const std::vector<LevelSimulation::Tap>& taps)
    {
        play.setTaps(taps);
        for (const LevelSimulation::Tap& tap : taps) {
            while (play.getTicks() < tap.tick && play.getOutcome().state == GAME_PLAYING) {
                play.tick();
            }
            if (play.getOutcome().state != GAME_PLAYING) {
                break;
            }
            const mw::Vec2 at(tap.x, tap.y);
            const b2Body* hit = nullptr;
            float depth = 0.0f;
            for (b2Body* body : pieces(play)) {
                const float d = PieceGeometry::depthInside(body, at);
                if (d > depth) {
                    depth = d;
                    hit = body;
                }
            }
            const std::string where = mw::formatString("%s: tap %d:%g,%g", file.c_str(), tap.tick, tap.x, tap.y);
            if (hit == nullptr) {
                error(0, where + " hits no piece");
            } else if (PhysicsSprite::fromBody(hit)->getTag() == Bimble::kTagBimble) {
                error(lineOf(hit), where + " hits a cage");
            } else if (depth < LevelCheck::kTapDepth) {
                error(lineOf(hit), where + mw::formatString(" lies only %.1f points inside its piece", depth));
            }
        }
        const LevelSimulation::Outcome outcome = play.run(LevelSimulation::kDefaultMaxTicks);
        if (outcome.state != GAME_WIN || outcome.stars != Level::kStartLives) {
            error(0, file + ": the stored solution does not win with three stars: " + LevelSimulation::toJson(outcome));
        }
    }

    int errors = 0;
    int warnings = 0;

private:
    std::string fileName_;
    std::ostream& out_;
    std::map<const mw::Ref*, int> lines_;
};

bool readSolution(const std::string& file, std::vector<LevelSimulation::Tap>& taps, std::string& error)
{
    const std::optional<LevelSolution> solution = LevelSolution::loadFile(file, error);
    if (!solution) {
        return false;
    }
    taps = solution->taps;
    return true;
}

} // namespace

std::string LevelCheck::solutionFileFor(const std::string& levelFile)
{
    const std::filesystem::path path(levelFile);
    const std::string stem = path.stem().string();
    if (path.extension() != ".txt" || stem.empty() || stem.find_first_not_of("0123456789") != std::string::npos) {
        return "";
    }
    return (path.parent_path() / "solutions" / (stem + ".taps")).string();
}

int LevelCheck::run(const std::string& fileName, int levelNo, std::ostream& out)
{
    const LevelFileReader::Result file = LevelFileReader::readFile(fileName);
    Checker check(fileName, out);
    for (const LevelFileReader::Record& r : file.records) {
        out << fileName << ":" << r.line << ": " << LevelFileReader::typeName(r.type) << " " << r.widthRatio << "x"
            << r.heightRatio << " at (" << r.x << ", " << r.y << ") rotation " << r.rotation << "\n";
        if (r.type == LevelFileReader::PieceType::Ice) {
            continue;
        }
        if (!PieceBody::hasShape(kindOf(r.type), r.widthRatio, r.heightRatio)) {
            check.warning(r.line, "this size has no shape: the piece falls through everything");
        }
        if (r.x < kTableLeft || r.x > kTableRight) {
            check.warning(r.line, "centre off the table (36 to 284 points across)");
        }
    }
    // What keeps the game from playing the level, as the game finds it.
    const int loadErrors = reportLoadErrors(fileName, levelNo, out);
    check.errors += loadErrors;
    // The records that made pieces, to name each piece by its line.
    std::vector<const LevelFileReader::Record*> created;
    bool cage = false;
    bool barrier = false;
    mw::SpriteFrameCache* frames = mw::SpriteFrameCache::getInstance();
    for (const LevelFileReader::Record& r : file.records) {
        const std::vector<std::string> names = Level::framesFor(r);
        if (!names.empty() && std::all_of(names.begin(), names.end(), [&](const std::string& name) {
                return frames->getSpriteFrameByName(name) != nullptr;
            })) {
            created.push_back(&r);
            (r.type == LevelFileReader::PieceType::Bimble ? cage : barrier) = true;
        }
    }
    if (cage && barrier) {
        LevelSimulation play(fileName, levelNo);
        check.mapPieces(created, play.getLevel());
        check.checkOverlaps(play);
        check.checkScreen(play);
        // The game does not play a level it cannot load: nothing to watch move.
        if (loadErrors == 0) {
            check.checkStill(play);
        }
    }
    const std::string solution = solutionFileFor(fileName);
    std::error_code ignored;
    if (loadErrors == 0 && !solution.empty() && std::filesystem::exists(solution, ignored)) {
        std::vector<LevelSimulation::Tap> taps;
        std::string problem;
        if (!readSolution(solution, taps, problem)) {
            check.error(0, solution + ": " + problem);
        } else {
            LevelSimulation play(fileName, levelNo);
            check.mapPieces(created, play.getLevel());
            check.checkSolution(play, solution, taps);
        }
    }
    int cages = 0;
    int barriers = 0;
    for (const LevelFileReader::Record& r : file.records) {
        cages += r.type == LevelFileReader::PieceType::Bimble;
        barriers += r.type == LevelFileReader::PieceType::Wood || r.type == LevelFileReader::PieceType::Bomp;
    }
    out << fileName << ": " << file.records.size() << " piece(s): " << cages << " cage(s), " << barriers
        << " barrier(s); " << check.errors << " error(s), " << check.warnings << " warning(s)\n";
    return check.errors;
}

int LevelCheck::reportLoadErrors(const std::string& fileName, int levelNo, std::ostream& out)
{
    const LevelSimulation play(fileName, levelNo);
    const std::vector<Level::LoadError>& errors = play.getLevel()->getLoadErrors();
    for (const Level::LoadError& e : errors) {
        out << fileName << ":" << e.line << ": error: " << e.text << "\n";
    }
    return static_cast<int>(errors.size());
}
