/*
 * Turns a bare scene name into a resource path under "Scenes/" and builds that scene's objects,
 * and gives the world a resolver that does the same on request.
 */
#include "engine/content/Content.h"

#include "engine/content/Prefab.h"
#include "engine/content/Resources.h"
#include "engine/core/World.h"

namespace engine {

namespace {
std::string ScenePath(const std::string& name) {
    return "Scenes/" + name;
}
}  // namespace

void Content::Install(World& world) {
    world.scenes().resolver = [](const std::string& name) { return BuildScene(name); };
}

bool Content::SceneExists(const std::string& name) {
    return Resources::PathProblem(ScenePath(name)).empty() && Resources::Exists(ScenePath(name));
}

bool Content::BuildScene(const std::string& name, std::vector<GameObject*>* roots) {
    // Checked before loading, so a refused name raises an error while a missing file just returns
    // false.
    if (std::string problem = Resources::PathProblem(ScenePath(name)); !problem.empty())
        throw ContentError("", "", "refused scene name \"" + name + "\": " + problem);
    auto scene = Prefab::LoadScene(ScenePath(name));
    if (!scene) return false;
    auto built = scene->InstantiateAll(nullptr);
    if (roots) *roots = std::move(built);
    return true;
}

}  // namespace engine
