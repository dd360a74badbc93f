// Renders content from the hole camera's angle into a PNG, for looking at templates and maps.
//
//   content_preview --screenshot out.png [--map HoleMaps/Map01 | --arena Arenas/Arena01]
//                   [--level LevelDatas/Level03] [--battle LevelDatas/Battle03]
//                   [--units Armies/Ninja,Enemies/TankEnemy,...] [--view map|close|arena]
//                   [--focus x,z] [--size WxH] [--frames N]
// --level places a level layout's units and money items the way the level loader does (army
// scale = layout scale x FixScale, turned to face the camera); --battle places a battle's
// enemies; --units stands the given templates in a row at the focus.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/Prefab.h"
#include "engine/content/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Renderer.h"
#include "engine/render/WindowSystem.h"
#include "game/battle/Unit.h"
#include "game/level/JsonLevel.h"

using namespace engine;

namespace {

// Empty parts are dropped, so an empty string gives an empty list and "a,,b" gives two entries.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::stringstream in(s);
    for (std::string part; std::getline(in, part, sep);)
        if (!part.empty()) out.push_back(part);
    return out;
}

// A scale of zero or less means "keep the template's own scale". Battle enemies and the --units
// row pass 0 for that reason, while money items pass the scale from the layout.
void Place(const std::string& path, Vector3 pos, float scale, float yaw) {
    GameObject* go = Prefab::Instantiate(path);
    go->transform()->setLocalPosition(pos);
    go->transform()->setEulerAngles({0, yaw, 0});
    if (scale > 0) go->transform()->setLocalScale(Vector3(scale));
}

}  // namespace

// Options are parsed in full before any world exists, so bad usage returns 2 without opening a
// window. After that the scene is built, the camera is aimed, the frames run and the picture is
// taken; a failure in setup or in the screenshot returns 1.
int main(int argc, char** argv) {
    std::string shot, ground, level, battle, units, view = "map";
    float fx = 0, fz = 0;
    bool focusSet = false;
    int frames = 3;
    WindowSettings settings;
    settings.width = 540;
    settings.height = 960;
    for (int i = 1; i < argc; ++i) {
        // Consumes the following argument. At the end of the line it yields an empty string
        // instead of reading past argv, so a trailing --screenshot is caught by the check after
        // the loop.
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        std::string a = argv[i];
        if (a == "--screenshot")
            shot = next();
        else if (a == "--map" || a == "--arena")
            ground = next();
        else if (a == "--level")
            level = next();
        else if (a == "--battle")
            battle = next();
        else if (a == "--units")
            units = next();
        else if (a == "--view")
            view = next();
        else if (a == "--frames")
            frames = std::atoi(next().c_str());
        else if (a == "--focus" && std::sscanf(next().c_str(), "%f,%f", &fx, &fz) == 2)
            focusSet = true;
        else if (a == "--size" && i + 1 < argc &&
                 std::sscanf(argv[i + 1], "%dx%d", &settings.width, &settings.height) == 2)
            ++i;
        else {
            // Reached by unknown options and also by --focus or --size with a value that doesn't
            // parse, because the sscanf is part of their branch condition.
            std::fprintf(
                stderr,
                "usage: content_preview --screenshot F [--map P | --arena P] [--level P] [--battle P] "
                "[--units P,P] [--view map|close|arena] [--focus x,z] [--size WxH] [--frames N]\n");
            return 2;
        }
    }
    if (shot.empty()) {
        std::fprintf(stderr, "content_preview: --screenshot is required\n");
        return 2;
    }

    World world(WorldOptions{false, 1.0 / 60.0});
    // Declared outside the try block because the screenshot at the end still needs it.
    WindowSystem* window = nullptr;
    try {
        window = &WindowSystem::Open(world, settings);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "content_preview: %s\n", e.what());
        return 1;
    }
    // Also read by the close view, which backs the camera away as rows are added.
    int rows = 1;
    try {
        GameObject* sun = GameObject::Create("Sun");
        sun->transform()->setEulerAngles({55, 35, 0});
        auto* light = sun->AddComponent<Light>();
        light->intensity = 0.85f;
        light->ambientColor = {0.46f, 0.48f, 0.54f, 1};

        // The hole draws the round's floor itself; a plain stand-in shows where it would be.
        auto standIn = [] {
            GameObject* floor = GameObject::Create("HoleGroundStandIn");
            floor->transform()->setLocalScale({20, 1, 20});
            floor->AddComponent<MeshFilter>()->setSharedMesh(Primitives::Get(PrimitiveType::Plane));
            floor->AddComponent<MeshRenderer>()->setSharedMaterial(
                Resources::Load<Material>("Materials/Ground"));
        };
        // The floor is added for paths starting with "HoleMaps/" only; an arena is shown as it is.
        if (!ground.empty()) {
            Prefab::Instantiate(ground);
            if (ground.rfind("HoleMaps/", 0) == 0) standIn();
        }
        if (!level.empty()) {
            auto text = Resources::LoadText(level);
            if (!text) throw std::runtime_error(level + " not found");
            JsonLevel l = JsonLevel::Parse(*text, level);
            // A ground given on the command line wins over the level's own map. Map names count
            // from 1, so a HoleMapType of 2 loads HoleMaps/Map03.
            if (ground.empty()) {
                Prefab::Instantiate("HoleMaps/Map0" + std::to_string(static_cast<int>(l.HoleMapType) + 1));
                standIn();
            }
            for (const JsonUnit& u : l.jsonUnits) {
                GameObject* go = Prefab::Instantiate("Armies/" + u.unitID);
                // FixScale is read from the instantiated unit, so the final scale can't be known
                // before Instantiate; that is why Place isn't used here. A layout scale of 1.5
                // with a FixScale of 0.8 gives 1.2.
                float fix = go->GetComponent<Unit>()->Stats->FixScale;
                go->transform()->setLocalScale(Vector3(u.scale * fix));
                go->transform()->setLocalPosition(u.GetPosition());
                go->transform()->setEulerAngles({0, 180, 0});
            }
            for (const JsonUnit& u : l.moneyItems)
                Place("MoneyItems/" + u.unitID, u.GetPosition(), u.scale, 180);
        }
        if (!battle.empty()) {
            auto text = Resources::LoadText(battle);
            if (!text) throw std::runtime_error(battle + " not found");
            JsonBattle b = JsonBattle::Parse(*text, battle);
            // Only --map or --arena suppresses the battle's arena. A map brought in by --level
            // leaves ground empty, so giving both --level and --battle can load both grounds.
            if (ground.empty() && !b.ArenaID.empty()) Prefab::Instantiate("Arenas/" + b.ArenaID);
            // The layout's scale isn't applied to enemies; they keep the template's.
            for (const JsonUnit& u : b.jsonUnits)
                Place("Enemies/" + u.unitID + "Enemy", u.GetPosition(), 0, 180);
        }
        auto list = Split(units, ',');
        // Rounds up: 4 units make 2 rows, and an empty list makes 0.
        rows = (static_cast<int>(list.size()) + 2) / 3;
        // Rows of three, the first row nearest the camera.
        const int perRow = std::min<int>(3, static_cast<int>(list.size()));
        for (size_t i = 0; i < list.size(); ++i) {
            const int col = static_cast<int>(i) % 3, row = static_cast<int>(i) / 3;
            // Centres a full row on the focus: three units stand at -1.9, 0 and 1.9, two at -0.95
            // and 0.95. A shorter last row keeps the same columns and fills from the first one.
            float x = fx + (static_cast<float>(col) - 0.5f * static_cast<float>(perRow - 1)) * 1.9f;
            // Row 0 gets the smallest z, and the camera sits on the negative z side, so it is
            // nearest. Two rows stand at -1.2 and 1.2 from the focus.
            float z = fz + (static_cast<float>(row) - 0.5f * static_cast<float>(rows - 1)) * 2.4f;
            Place(list[i], {x, 0, z}, 0, 180);
        }

        GameObject* camGo = GameObject::Create("Main Camera");
        camGo->tag = "MainCamera";
        auto* cam = camGo->AddComponent<Camera>();
        cam->backgroundColor = {0.53f, 0.76f, 0.96f, 1};
        cam->fieldOfView = 50;
        Vector3 focus(fx, 0, fz);
        // Also what an unrecognised --view value falls back to. The close view scales its offset
        // by 4 + 3.2 per row, so one row puts the camera 5.76 up and 4.32 back.
        Vector3 offset(0, 78, -56);  // the whole map, from the hole camera's angle
        if (view == "close")
            offset = Vector3(0, 0.8f, -0.6f) * (4.0f + 3.2f * static_cast<float>(rows));
        else if (view == "arena")
            offset = Vector3(0, 27, -25);
        if (!focusSet && view == "arena") focus = Vector3(0, 0, 0);
        // The position must be set first, since LookAt turns the camera from where it stands.
        camGo->transform()->setPosition(focus + offset);
        camGo->transform()->LookAt(focus);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "content_preview: %s\n", e.what());
        return 1;
    }
    // Frames run only once the scene and camera are complete, so the screenshot shows the finished
    // setup.
    world.RunFrames(frames);
    return window->TakeScreenshot(shot) ? 0 : 1;
}
