#pragma once
// Hooks the content layer into a world: scene files become loadable scenes.
#include <string>
#include <vector>

namespace engine {

class GameObject;
class World;

class Content {
public:
    // SceneManager::LoadScene("Boot") then builds assets/Scenes/Boot.json (when no builder is
    // registered under that name). main and tests call this once per world.
    static void Install(World& world);
    // Builds the objects of assets/Scenes/<name>.json into the active scene; false when there
    // is no such file. ContentError when it is malformed.
    static bool BuildScene(const std::string& name, std::vector<GameObject*>* roots = nullptr);
    static bool SceneExists(const std::string& name);
};

}  // namespace engine
