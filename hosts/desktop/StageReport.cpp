#include "StageReport.h"

#include <sstream>

#include "engine/base/ClassName.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace {
// The engine's own layers (menus, colour washes) are parts of a screen, not
// screens; only the game's layers are worth naming inside another.
bool isGameLayer(const mw::Node& node, const std::string& name)
{
    return dynamic_cast<const mw::Layer*>(&node) != nullptr && name.rfind("mw::", 0) != 0;
}
} // namespace

std::string describeStage(const mw::Scene* scene)
{
    if (scene == nullptr) {
        return "no scene";
    }
    std::string layers = "scene " + mw::classNameOf(*scene) + " layers";
    std::string inside;
    for (const mw::RefPtr<mw::Node>& child : scene->getChildren()) {
        const std::string parent = mw::classNameOf(*child);
        layers += " " + parent;
        for (const mw::RefPtr<mw::Node>& grandchild : child->getChildren()) {
            const std::string name = mw::classNameOf(*grandchild);
            if (isGameLayer(*grandchild, name)) {
                inside += " " + parent + ">" + name;
            }
        }
    }
    return inside.empty() ? layers : layers + " inside" + inside;
}

bool stageShows(const mw::Scene* scene, const std::string& className)
{
    std::istringstream words(describeStage(scene));
    bool layers = false;
    for (std::string word; words >> word;) {
        if (layers && word.substr(word.find('>') + 1) == className) {
            return true;
        }
        layers = layers || word == "layers";
    }
    return false;
}
