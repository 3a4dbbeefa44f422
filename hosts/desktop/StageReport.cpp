#include "StageReport.h"

#include "engine/base/ClassName.h"
#include "engine/scene/Scene.h"

std::string describeStage(const mw::Scene* scene)
{
    if (scene == nullptr) {
        return "no scene";
    }
    std::string text = "scene " + mw::classNameOf(*scene) + " layers";
    for (const mw::RefPtr<mw::Node>& child : scene->getChildren()) {
        text += " " + mw::classNameOf(*child);
    }
    return text;
}
