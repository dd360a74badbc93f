/*
 * Loads a game's tables, templates, level layouts, scenes and skin list from an assets folder and
 * gathers what does not fit together as a list of file and message, going on after a problem where
 * it can. Validate points the engine at the folder, empties its caches and runs one Checker inside
 * a temporary World. The passes share maps: tables and templates are checked first and leave
 * behind ids, footprints and the kinds that work, and the layout pass tests each level against
 * them. Run out of order, a pass would find those maps empty and report or skip the wrong things.
 */
#include "ContentValidator.h"

// Index
//   1. helpers: rectangles on the ground plane, problem collection
//   2. tables: DataManager, GameSetting, UnitStats, MoneyItemData
//   3. templates: units, money items, hole maps, arenas (each instantiated)
//   4. layouts: every level of the table and its battle
//   5. scenes and UI prefabs: read in full (fields, references, sounds), woken never
//   6. the skin catalogue
#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

#include "engine/anim/AnimationPlayer.h"
#include "engine/content/JsonText.h"
#include "engine/content/Prefab.h"
#include "engine/content/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavBoxSource.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/battle/Unit.h"
#include "game/battle/animation/ShaderAnimator.h"
#include "game/battle/UnitIds.h"
#include "game/battle/UnitStats.h"
#include "game/data/DataManager.h"
#include "game/data/GameSetting.h"
#include "game/data/HoleSkinDataList.h"
#include "game/hole/MoneyItem.h"
#include "game/level/Arena.h"
#include "game/level/HoleMap.h"
#include "game/level/JsonLevel.h"

namespace {

// ============================================================================ 1. helpers
// An axis-aligned rectangle on the ground plane (x, z).
struct Rect {
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    bool Contains(float x, float z, float inset = 0) const {
        // The edges count as inside. The inset moves all four sides inwards: x 0..10 with an inset
        // of 0.5 accepts 0.5 to 9.5, and an inset above half the width accepts nothing.
        return x >= minX + inset && x <= maxX - inset && z >= minZ + inset && z <= maxZ - inset;
    }
    bool Covers(const Rect& r) const {
        return r.minX >= minX && r.maxX <= maxX && r.minZ >= minZ && r.maxZ <= maxZ;
    }
    std::string ToString() const {
        std::ostringstream s;
        s << "x " << minX << ".." << maxX << ", z " << minZ << ".." << maxZ;
        return s.str();
    }
};

// Height is dropped, since the placement checks only compare x and z.
Rect FromBounds(const engine::ColliderBounds& b) {
    return {b.min().x, b.max().x, b.min().z, b.max().z};
}

// The world-space footprint of a navigation box.
Rect FromNavBox(const engine::NavBoxSource& box) {
    const engine::Transform* t = box.transform();
    // Starts inside out, so the first corner replaces all four values.
    Rect r{1e9f, -1e9f, 1e9f, -1e9f};
    for (int i = 0; i < 8; ++i) {
        // The three bits of i pick the sign on each axis: i = 5 sets bits 0 and 2, giving (+0.5,
        // -0.5, +0.5) times the size. All eight corners are needed because a tilted box can reach
        // furthest with any of them. For a turned box the result is the enclosing rectangle,
        // larger than the box: a 2 by 2 square at 45 degrees gives about 2.83 by 2.83.
        engine::Vector3 corner = box.center + engine::Vector3((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f,
                                                              (i & 4) ? 0.5f : -0.5f) *
                                                  box.size;
        engine::Vector3 w = t->TransformPoint(corner);
        r.minX = std::min(r.minX, w.x);
        r.maxX = std::max(r.maxX, w.x);
        r.minZ = std::min(r.minZ, w.z);
        r.maxZ = std::max(r.maxZ, w.z);
    }
    return r;
}

std::string Num(float v) {
    // A stream prints 1.5 where std::to_string would print 1.500000, which keeps the messages
    // readable.
    std::ostringstream s;
    s << v;
    return s.str();
}

// The index counts from 0 like the JSON array itself, so At("jsonUnits", 3) names the fourth
// entry.
std::string At(const char* list, size_t i) {
    return std::string(list) + "[" + std::to_string(i) + "]";
}

// Holds copies of names and numbers and no pointers, because the map object is destroyed as soon
// as it has been measured.
struct MapInfo {
    std::string file;
    Rect ground;
    std::vector<std::pair<std::string, Rect>> obstacles;  // object name, footprint
};

struct ArenaInfo {
    std::string file;
    std::vector<Rect> walkable;
    std::vector<std::pair<std::string, Rect>> obstacles;
    // The point must lie 0.3 inside one single rectangle; rectangles that only touch are not
    // joined. Obstacles play no part here, the caller tests those separately.
    bool OnGround(float x, float z) const {
        for (const Rect& r : walkable)
            if (r.Contains(x, z, 0.3f)) return true;
        return false;
    }
};

// Meant for one run: the maps are filled and never emptied, so a second RunAll on the same object
// would report its own earlier entries as duplicates.
class Checker {
public:
    std::vector<ContentProblem> problems;

    void Fail(const std::string& file, const std::string& what) { problems.push_back({file, what}); }
    // An exception as a problem: a ContentError is filed under the file it names (relative to
    // the assets root), its message without that file again.
    void Fail(const std::string& file, const std::exception& e) {
        // An exception that names no file is filed under the file the caller was working on.
        const auto* content = dynamic_cast<const engine::ContentError*>(&e);
        if (!content || content->file.empty()) return Fail(file, e.what());
        std::string what = e.what();
        // The text is compared with the full path, so this has to use content->file and not the
        // shortened name made below. The 2 covers the colon and the space. With the root "/a",
        // "/a/Foo.json: bad field" ends up as file "Foo.json" and message "bad field".
        if (what.rfind(content->file + ": ", 0) == 0) what.erase(0, content->file.size() + 2);
        std::string named = content->file;
        const std::string root = engine::Paths::AssetsDir() + "/";
        if (named.rfind(root, 0) == 0) named.erase(0, root.size());
        Fail(named, what);
    }
    // Resource paths carry no extension, while problems should name the file on disk.
    static std::string FileOf(const std::string& path) { return path + ".json"; }

    // The order follows the data. ReadSceneFactory translates template paths with the ids from
    // CheckMoneyTemplates, CheckArenas needs both tables, and CheckLayouts needs the results of
    // everything before it.
    void RunAll() {
        LoadTables();
        CheckUnitTemplates("Armies", ::Team::Army);
        CheckUnitTemplates("Enemies", ::Team::Enemy);
        CheckMoneyTemplates();
        ReadSceneFactory();
        CheckHoleMaps();
        CheckArenas();
        CheckLayouts();
        CheckScenesAndScreens();
        CheckSkinCatalogue();
    }

private:
    // Both tables stay null when their load fails. That is reported once in LoadTables, and later
    // checks that depend on them are skipped or narrowed.
    std::shared_ptr<DataManager> dataManager;
    std::shared_ptr<GameSetting> gameSetting;
    std::map<std::string, std::shared_ptr<UnitStats>> stats;  // by UnitID
    // A kind is entered only when its template passed the root checks, so a level that uses a
    // broken template is reported as well.
    std::set<std::string> armyTemplates, enemyTemplates;      // kind ids with a working template
    std::map<std::string, std::string> moneyTemplates;        // MoneyItem.ID -> template path
    // The money-item IDs the gameplay scene's factory registers (the game builds only those);
    // unset when there is no such scene or factory.
    std::optional<std::set<std::string>> sceneMoneyIds;
    // Where the gameplay scene puts the hole (x, z); unset without one.
    std::optional<std::pair<float, float>> holeStart;
    // The first map of a type keeps the place; a later one is reported and ignored.
    std::map<int, MapInfo> maps;              // by HoleMapType
    std::map<std::string, ArenaInfo> arenas;  // by Arena.ID

    // Instantiates a template at the origin, reporting what goes wrong (exceptions and error
    // lines logged while it wakes). The caller destroys what it gets.
    engine::GameObject* Instantiate(const std::string& path, engine::Transform* parent = nullptr) {
        // Has to exist before the template is built, so that it catches what components log while
        // waking.
        engine::LogCapture capture;
        engine::GameObject* go = nullptr;
        try {
            go = engine::Prefab::Instantiate(path, parent);
        } catch (const std::exception& e) {
            Fail(FileOf(path), std::string("does not instantiate: ") + e.what());
            return nullptr;
        }
        // A logged error is a problem but no reason to stop: the object is still returned and goes
        // through the remaining checks.
        for (const engine::LogEntry& e : capture.entries())
            if (e.level == engine::LogLevel::Error)
                Fail(FileOf(path), "logged an error while waking: " + e.message);
        return go;
    }

    // Accepts null, so callers need no test after a failed Instantiate. The removal is immediate
    // because no frame is run during validation, and the next template should not wake beside this
    // one.
    void Discard(engine::GameObject* go) {
        if (go) engine::World::Get().DestroyImmediate(go);
    }

    // ======================================================================== 2. tables
    template <class T>
    std::shared_ptr<T> LoadAsset(const std::string& path) {
        try {
            auto a = engine::Resources::Load<T>(path);
            if (!a) Fail(FileOf(path), "missing");
            return a;
        } catch (const std::exception& e) {
            Fail(FileOf(path), e);
            return nullptr;
        }
    }

    void LoadTables() {
        dataManager = LoadAsset<DataManager>("DataManager");
        gameSetting = LoadAsset<GameSetting>("GameSetting");
        if (dataManager && dataManager->levelDatas.empty()) Fail("DataManager.json", "levelDatas is empty");

        for (const std::string& path : engine::Resources::List("UnitStats")) {
            auto s = LoadAsset<UnitStats>(path);
            if (!s) continue;
            const std::string file = FileOf(path);
            // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is
            // taken as the name.
            const std::string name = path.substr(path.rfind('/') + 1);
            if (s->UnitID.empty()) {
                Fail(file, "UnitID is empty");
                // Without an id there is nothing to compare or to store the asset under, so the
                // other tests are left out.
                continue;
            }
            if (!UnitIds::Contains(s->UnitID)) Fail(file, "UnitID \"" + s->UnitID + "\" is not a unit kind");
            if (s->UnitID != name) Fail(file, "UnitID \"" + s->UnitID + "\" differs from the file name");
            // emplace keeps the first asset with this id, and later checks read that one.
            if (!stats.emplace(s->UnitID, s).second)
                Fail(file, "UnitID \"" + s->UnitID + "\" is used by another stats asset");
            // Compares two truth values, so it catches both the flag on a different unit and the
            // flag missing on the gem boy.
            if (s->IsGemBoy != (s->UnitID == UnitIds::GEM_BOY))
                Fail(file, "IsGemBoy must be set exactly for \"" + std::string(UnitIds::GEM_BOY) + "\"");
        }
        for (const std::string& path : engine::Resources::List("MoneyItemData")) {
            auto d = LoadAsset<MoneyItemData>(path);
            if (d && d->moneyValue <= 0) Fail(FileOf(path), "moneyValue must be above 0");
        }
    }

    // ======================================================================== 3. templates
    void CheckUnitTemplates(const std::string& folder, ::Team team) {
        const bool enemy = team == ::Team::Enemy;
        for (const std::string& path : engine::Resources::List(folder)) {
            const std::string file = FileOf(path);
            std::string kind = path.substr(path.rfind('/') + 1);
            if (enemy) {
                // Up to five characters would leave no kind id, so a bare "Enemy" is refused too.
                // "NinjaEnemy" passes and is cut to "Ninja" below.
                if (kind.size() <= 5 || kind.compare(kind.size() - 5, 5, "Enemy") != 0) {
                    Fail(file, "an enemy template's name is the kind id followed by \"Enemy\"");
                    continue;
                }
                kind.resize(kind.size() - 5);
            }
            if (!UnitIds::Contains(kind)) {
                Fail(file, "\"" + kind + "\" is not a unit kind");
                continue;
            }
            engine::GameObject* go = Instantiate(path);
            if (!go) continue;
            // Collects the verdict instead of leaving at the first fault, so one run lists
            // everything wrong with the root.
            bool ok = true;
            auto* unit = go->GetComponent<Unit>();
            if (!unit) {
                Fail(file, "the root has no Unit");
                ok = false;
            } else {
                if (!unit->Stats) {
                    Fail(file, "Unit has no Stats");
                    ok = false;
                } else if (unit->Stats->UnitID != kind) {
                    Fail(file,
                         "Unit.Stats is the stats of \"" + unit->Stats->UnitID + "\", not \"" + kind + "\"");
                    ok = false;
                }
                if (unit->team != team) {
                    Fail(file, std::string("Unit.team must be \"") + (enemy ? "Enemy" : "Army") + "\"");
                    ok = false;
                }
            }
            // SetMode refuses a unit without agent or collider; the hole needs the body.
            for (auto [missing, what] : {std::pair{!go->GetComponent<engine::NavMeshAgent>(), "NavMeshAgent"},
                                         std::pair{!go->GetComponent<engine::Rigidbody>(), "Rigidbody"},
                                         std::pair{!go->GetComponent<engine::Collider>(), "collider"}})
                if (missing) {
                    Fail(file, std::string("the root has no ") + what);
                    ok = false;
                }
            // Has no influence on ok: a template with a missing clip is reported but still counts
            // as working.
            CheckClips(file, *go);
            if (ok) (enemy ? enemyTemplates : armyTemplates).insert(kind);
            Discard(go);
        }
    }

    // A clip the set lacks is never an error at run time: the unit just stands still.
    void CheckClips(const std::string& file, engine::GameObject& go) {
        // Inactive children are included, since they may be switched on later.
        for (auto* player : go.GetComponentsInChildren<engine::AnimationPlayer>(true)) {
            std::vector<std::string> wanted;
            if (!player->playOnStart.empty()) wanted.push_back(player->playOnStart);
            // An object with a ShaderAnimator needs all five of its clips; any other player only
            // needs the clip it starts with.
            if (player->GetComponent<ShaderAnimator>())
                for (const char* c : {ShaderAnimator::Idle, ShaderAnimator::Walk, ShaderAnimator::Attack,
                                      ShaderAnimator::Dead, ShaderAnimator::Victory})
                    wanted.push_back(c);
            const std::string set = player->clips ? "\"@Animations/" + player->clips->name + "\"" : "";
            for (const std::string& clip : wanted)
                if (!player->HasClip(clip)) {
                    Fail(file, "\"" + player->gameObject()->name + "\": AnimationPlayer " +
                                   (set.empty() ? "has no clips" : set + " has no clip \"" + clip + "\"") +
                                   "; add it to the set or play another");
                    // One message per player is enough; the players on other children are still
                    // checked.
                    break;
                }
        }
    }

    void CheckMoneyTemplates() {
        for (const std::string& path : engine::Resources::List("MoneyItems")) {
            const std::string file = FileOf(path);
            engine::GameObject* go = Instantiate(path);
            if (!go) continue;
            // The chain below also registers the item: its last condition enters the id into
            // moneyTemplates and fails if the id is taken. The earlier tests must stay in front of
            // it, so that items without data or without an id never get in.
            auto* item = go->GetComponent<MoneyItem>();
            if (!item) {
                Fail(file, "the root has no MoneyItem");
            } else if (!item->data) {
                Fail(file, "MoneyItem has no data");
            } else if (item->ID.empty()) {
                Fail(file, "MoneyItem.ID is empty");
            } else if (!moneyTemplates.emplace(item->ID, path).second) {
                Fail(file, "MoneyItem.ID \"" + item->ID + "\" is also the id of " +
                               FileOf(moneyTemplates[item->ID]));
            } else {
                // Unlike with units, these two faults do not remove the id, so levels using the
                // item get no further message.
                if (!go->GetComponent<engine::Collider>()) Fail(file, "the root has no collider");
                if (!go->GetComponent<engine::Rigidbody>()) Fail(file, "the root has no Rigidbody");
            }
            Discard(go);
        }
    }

    void ReadSceneFactory() {
        const std::string scene = "Scenes/Gameplay";
        // Having no gameplay scene is allowed. Both optional members then stay unset, and the
        // checks that use them are skipped.
        if (!engine::Resources::Exists(scene)) return;
        engine::Json j;
        try {
            // The scene is read as plain JSON and not built, because only a few values are needed
            // from it.
            j = engine::Resources::ReadJson(scene);
        } catch (const std::exception& e) {
            Fail(FileOf(scene), e);
            return;
        }
        std::map<std::string, std::string> idOf;  // template path -> ID
        // Turns the map around, since the scene lists template paths while levels use ids.
        for (const auto& [id, path] : moneyTemplates) idOf[path] = id;
        // A std::function, because the lambda calls itself for nested objects.
        std::function<void(const engine::Json&)> walk = [&](const engine::Json& o) {
            if (!o.is_object()) return;
            if (o.value("prefab", "") == "Hole/Hole" && o.contains("position") && o["position"].is_array() &&
                o["position"].size() == 3 && o["position"][0].is_number() && o["position"][2].is_number())
                holeStart.emplace(o["position"][0].get<float>(), o["position"][2].get<float>());
            if (o.contains("components") && o["components"].is_array())
                for (const auto& c : o["components"])
                    if (c.is_object() && c.value("type", "") == "MoneyItemFactory") {
                        // Creates an empty set before reading the list. A factory that registers
                        // nothing thus differs from having no factory: with an empty set every
                        // known money item in a level is reported.
                        sceneMoneyIds.emplace();
                        for (const auto& t : c.value("templates", engine::Json::array())) {
                            if (!t.is_string()) continue;
                            // A path that matches no checked template is passed over here; only
                            // the ids that can be resolved are collected.
                            auto it = idOf.find(t.get<std::string>());
                            if (it != idOf.end()) sceneMoneyIds->insert(it->second);
                        }
                    }
            // The scene keeps its top objects under one key and nested ones under the other, so
            // both are followed at each depth.
            for (const char* key : {"objects", "children"})
                if (o.contains(key) && o[key].is_array())
                    for (const auto& child : o[key]) walk(child);
        };
        walk(j);
    }

    void CheckHoleMaps() {
        for (const std::string& path : engine::Resources::List("HoleMaps")) {
            const std::string file = FileOf(path);
            engine::GameObject* go = Instantiate(path);
            if (!go) continue;
            auto* map = go->GetComponent<HoleMap>();
            engine::Transform* groundT = nullptr;
            // Looks at direct children only; if several are called "Ground", the last one is used.
            for (engine::Transform* c : go->transform()->children())
                if (c->gameObject()->name == "Ground") groundT = c;
            auto* ground = groundT ? groundT->gameObject()->GetComponent<engine::BoxCollider>() : nullptr;
            if (!map) {
                Fail(file, "the root has no HoleMap");
            } else if (!ground) {
                Fail(file, "no child \"Ground\" with a BoxCollider (the ground items stand on)");
            } else {
                MapInfo info{file, FromBounds(ground->bounds()), {}};
                // The ground is left out because every item stands within its outline, and
                // triggers because they do not block anything.
                for (engine::Collider* c : go->GetComponentsInChildren<engine::Collider>())
                    if (c != ground && !c->isTrigger())
                        info.obstacles.emplace_back(c->gameObject()->name, FromBounds(c->bounds()));
                // Stored as a number so that CheckLevel can look the map up with the HoleMapType
                // of a layout.
                const int type = static_cast<int>(map->Type);
                if (maps.count(type))
                    Fail(file,
                         "HoleMap.Type " + std::to_string(type) + " is also the type of " + maps[type].file);
                else
                    maps.emplace(type, std::move(info));
            }
            Discard(go);
        }
        // Types count from 0 and the named files from 1, so a missing type 2 is reported as Map03.
        // The bound is fixed and has to grow together with the number of map types.
        for (int t = 0; t < 4; ++t)
            if (!maps.count(t))
                Fail("HoleMaps",
                     "no hole map of type " + std::to_string(t) + " (Map0" + std::to_string(t + 1) + ")");
    }

    void CheckArenas() {
        // Stays empty without a DataManager, which also silences the search for missing arenas at
        // the end.
        std::set<std::string> ids;
        if (dataManager) ids.insert(dataManager->ArenaIds.begin(), dataManager->ArenaIds.end());
        for (const std::string& path : engine::Resources::List("Arenas")) {
            const std::string file = FileOf(path);
            const std::string name = path.substr(path.rfind('/') + 1);
            // Built the way the arena manager builds it: under a navmesh surface.
            engine::GameObject* holder = engine::World::Get().CreateGameObject("ArenaManager");
            // The surface sits on the parent, and the arena is then built below it.
            auto* surface = holder->AddComponent<engine::NavMeshSurface>();
            engine::GameObject* go = Instantiate(path, holder->transform());
            if (go) {
                auto* arena = go->GetComponent<Arena>();
                if (!arena) {
                    Fail(file, "the root has no Arena");
                } else {
                    // The id has to agree with two places: the file name, and the list in the
                    // DataManager. Each mismatch gives its own message.
                    if (arena->ID != name)
                        Fail(file, "Arena.ID \"" + arena->ID + "\" differs from the file name");
                    if (dataManager && !ids.count(arena->ID))
                        Fail(file, "Arena.ID \"" + arena->ID + "\" is not one of DataManager.ArenaIds");
                    ArenaInfo info{file, {}, {}};
                    for (auto* box : go->GetComponentsInChildren<engine::NavBoxSource>()) {
                        if (box->walkable)
                            info.walkable.push_back(FromNavBox(*box));
                        else
                            info.obstacles.emplace_back(box->gameObject()->name, FromNavBox(*box));
                    }
                    // A second capture, since the one inside Instantiate has ended by now. What
                    // the builder logs becomes the explanation if no mesh results; after a success
                    // it is not read.
                    engine::LogCapture capture;
                    if (!surface->BuildNavMesh() || surface->polygonCount() == 0) {
                        std::string why;
                        for (const auto& e : capture.entries()) why += " " + e.message;
                        Fail(file, "no navigation mesh builds from it:" +
                                       (why.empty() ? std::string(" nothing walkable") : why));
                    }
                    CheckFormationRoom(info);
                    // The arena is recorded even if its mesh failed, so that battles in it are
                    // still checked and do not also complain of an unknown arena.
                    arenas.emplace(arena->ID, std::move(info));
                }
            }
            // Destroying the holder takes the arena below it along, and it also has to happen when
            // the template could not be built.
            Discard(holder);
        }
        // An arena that exists but could not be built, or has no Arena component, was never
        // recorded and is therefore listed here as well.
        for (const std::string& id : ids)
            if (!arenas.count(id)) Fail("Arenas/" + id + ".json", "missing (listed in DataManager.ArenaIds)");
    }

    // The army stands in rows behind z = -ArmyBattleOffset; six full rows must fit.
    void CheckFormationRoom(const ArenaInfo& arena) {
        if (!gameSetting) return;
        const auto& grid = gameSetting->BattleGrid;
        // Columns are counted and gaps measured: 7 columns have 6 gaps, so at a spacing of 1 the
        // row reaches 3 to each side.
        const float halfWidth = 0.5f * (grid.MaxWidth - 1) * grid.spacingX;
        const float front = -gameSetting->ArmyBattleOffset + grid.spacingZ;  // the elite row
        // Five gaps separate six rows. With an offset of 4 and a spacing of 1 they run from z = -4
        // to -9, and the elite row stands in front at -3.
        const float back = -gameSetting->ArmyBattleOffset - 5 * grid.spacingZ;
        // Samples the two ends and the middle of the front and back rows. The first point that is
        // off the ground settles the matter, so an arena gets one message at most.
        for (float x : {-halfWidth, 0.0f, halfWidth})
            for (float z : {front, back})
                if (!arena.OnGround(x, z)) {
                    Fail(arena.file, "the army's formation (" +
                                         Rect{-halfWidth, halfWidth, back, front}.ToString() +
                                         ") does not fit on the walkable ground");
                    return;
                }
    }

    // ======================================================================== 4. layouts
    std::optional<std::string> ReadText(const std::string& path) { return engine::Resources::LoadText(path); }

    void CheckLayouts() {
        if (!dataManager || dataManager->levelDatas.empty()) return;
        const int n = static_cast<int>(dataManager->levelDatas.size());
        std::set<std::string> expected;
        // Levels are counted from 1 and the table from 0, hence the subtraction when the row is
        // fetched.
        for (int level = 1; level <= n; ++level) {
            const std::string levelName = dataManager->GetLevelNameForLevel(level);
            const std::string battleName = dataManager->GetBattleNameFromLevel(level);
            expected.insert(levelName);
            // The battle name is expected for bonus levels too; a stray battle file of theirs is
            // reported by CheckLevel and should not appear twice.
            expected.insert(battleName);
            CheckLevel(level, dataManager->levelDatas[level - 1], levelName, battleName);
        }
        for (const std::string& path : engine::Resources::List("LevelDatas")) {
            const std::string name = path.substr(path.rfind('/') + 1);
            if (!expected.count(name))
                Fail(FileOf(path), "not a layout of the level table (" + std::to_string(n) +
                                       " levels in DataManager.json)");
        }
    }

    // Checks one level and then its battle. If the level file is missing or cannot be parsed, the
    // method ends there and the battle is not looked at, because whether one is needed depends on
    // the layout.
    void CheckLevel(int level, const LevelData& row, const std::string& levelName,
                    const std::string& battleName) {
        const std::string levelPath = "LevelDatas/" + levelName, battlePath = "LevelDatas/" + battleName;
        const std::string levelFile = FileOf(levelPath), battleFile = FileOf(battlePath);
        auto text = ReadText(levelPath);
        if (!text) {
            Fail(levelFile, "missing (level " + std::to_string(level) + " of the table)");
            return;
        }
        JsonLevel layout;
        try {
            layout = JsonLevel::Parse(*text, levelFile);
        } catch (const std::exception& e) {
            Fail(levelFile, e);
            return;
        }

        // Shared by the level and its battle, so an id must be unique across both files. It is new
        // for each call, so different levels may use the same ids.
        std::map<int, std::string> instanceIds;  // id -> where it was first used
        auto useId = [&](const std::string& file, const std::string& where, const JsonUnit& u) {
            // On a duplicate emplace stores nothing and returns the older entry, which supplies
            // the place of first use for the message.
            auto [it, fresh] = instanceIds.emplace(u.instanceID, file + " " + where);
            if (!fresh)
                Fail(file, where + ": instanceID " + std::to_string(u.instanceID) + " is also used by " +
                               it->second);
        };

        // The content of the layout decides, not the table. If they disagree, that is reported and
        // the remaining checks follow the layout.
        const bool bonus = !layout.moneyItems.empty();
        if (bonus != (row.levelType == LevelType::Bonus))
            Fail(levelFile, std::string(bonus ? "has money items (a bonus level)"
                                              : "has no money items (a battle level)") +
                                " but DataManager.json lists level " + std::to_string(level) + " as " +
                                engine::EnumName(row.levelType));

        // Stays null if no usable map of that type was found; CheckPlacement then tests only scale
        // and height.
        const MapInfo* map = nullptr;
        auto mapIt = maps.find(static_cast<int>(layout.HoleMapType));
        if (mapIt != maps.end()) map = &mapIt->second;

        for (size_t i = 0; i < layout.jsonUnits.size(); ++i) {
            const JsonUnit& u = layout.jsonUnits[i];
            const std::string where = At("jsonUnits", i);
            useId(levelFile, where, u);
            CheckKind(levelFile, where, u.unitID, armyTemplates, "Armies/" + u.unitID);
            CheckPlacement(levelFile, where, u, map);
            CheckStartClear(levelFile, where, u);
        }
        if (bonus && !layout.jsonUnits.empty())
            Fail(levelFile, "a bonus level holds money items only, but it has " +
                                std::to_string(layout.jsonUnits.size()) + " units");
        if (!bonus && layout.jsonUnits.empty()) Fail(levelFile, "a battle level needs units to swallow");
        for (size_t i = 0; i < layout.moneyItems.size(); ++i) {
            // Money items share the JsonUnit type with units; here unitID holds a MoneyItem.ID and
            // not a unit kind.
            const JsonUnit& u = layout.moneyItems[i];
            const std::string where = At("moneyItems", i);
            useId(levelFile, where, u);
            if (!moneyTemplates.count(u.unitID))
                Fail(levelFile, where + ": no money-item template with ID " + engine::Excerpt(engine::Json(u.unitID)) +
                                    " under MoneyItems/; use the ID of one");
            else if (sceneMoneyIds && !sceneMoneyIds->count(u.unitID))
                Fail(levelFile,
                     where + ": \"" + u.unitID +
                         "\" is not among the templates of the MoneyItemFactory in Scenes/Gameplay.json");
            CheckPlacement(levelFile, where, u, map);
            CheckStartClear(levelFile, where, u);
        }
        CheckSpacing(levelFile, layout);

        // Read before the bonus branch, because there the mere presence of the file is the
        // problem.
        auto battleText = ReadText(battlePath);
        if (bonus) {
            // A bonus level never reads its battle; a stray file would only mislead.
            if (battleText)
                Fail(battleFile, "level " + std::to_string(level) + " is a bonus level and has no battle");
            return;
        }
        if (!battleText) {
            Fail(battleFile, "missing (the battle of level " + std::to_string(level) + ")");
            return;
        }
        JsonBattle battle;
        try {
            battle = JsonBattle::Parse(*battleText, battleFile);
        } catch (const std::exception& e) {
            Fail(battleFile, e);
            return;
        }
        // Remains null for an empty or unknown id. The enemies are still checked, apart from the
        // tests that need the arena's ground and obstacles.
        const ArenaInfo* arena = nullptr;
        if (battle.ArenaID.empty()) {
            Fail(battleFile, "ArenaID is empty");
        } else if (auto it = arenas.find(battle.ArenaID); it == arenas.end()) {
            Fail(battleFile, "ArenaID: no arena " + engine::Excerpt(engine::Json(battle.ArenaID)) +
                                 " under Arenas/; use one of DataManager.json's ArenaIds");
        } else {
            arena = &it->second;
        }
        if (battle.jsonUnits.empty()) Fail(battleFile, "no enemies");
        bool hasBoss = false;
        for (size_t i = 0; i < battle.jsonUnits.size(); ++i) {
            const JsonUnit& u = battle.jsonUnits[i];
            const std::string where = At("jsonUnits", i);
            useId(battleFile, where, u);
            CheckKind(battleFile, where, u.unitID, enemyTemplates, "Enemies/" + u.unitID + "Enemy");
            // The rank comes from the stats table, so a boss whose stats are missing does not
            // count towards a boss level.
            if (auto s = stats.find(u.unitID); s != stats.end() && s->second->unitType == UnitType::Boss)
                hasBoss = true;
            if (u.scale <= 0) Fail(battleFile, where + ": scale must be above 0");
            if (arena) {
                // The ground test keeps 0.3 away from the edges, while the obstacle test below
                // uses the bare outline without a margin.
                if (!arena->OnGround(u.positionX, u.positionZ))
                    Fail(battleFile, where + ": (" + Num(u.positionX) + ", " + Num(u.positionZ) +
                                         ") is off the walkable ground of " + arena->file);
                for (const auto& [name, r] : arena->obstacles)
                    if (r.Contains(u.positionX, u.positionZ))
                        Fail(battleFile, where + ": stands inside obstacle \"" + name + "\"");
            }
            if (u.positionZ < 0)
                Fail(battleFile,
                     where + ": enemies stand on the far side (z >= 0); the army lines up at z < 0");
        }
        if (row.levelType == LevelType::Boss && !hasBoss)
            Fail(battleFile, "level " + std::to_string(level) + " is a boss level but no enemy is a boss");
    }

    void CheckKind(const std::string& file, const std::string& where, const std::string& id,
                   const std::set<std::string>& templates, const std::string& templatePath) {
        if (!UnitIds::Contains(id)) {
            Fail(file, where + ": unknown unit id " + engine::Excerpt(engine::Json(id)) +
                           "; use a unit kind (UnitIds), e.g. \"Ninja\"");
            // Stats and a template cannot exist properly for an unknown kind, so the two further
            // messages would only repeat this one.
            return;
        }
        if (!stats.count(id))
            Fail(file, where + ": no UnitStats with UnitID \"" + id + "\"; add UnitStats/" + id + ".json");
        if (!templates.count(id))
            Fail(file, where + ": no working template " + FileOf(templatePath) + " for \"" + id +
                           "\"; add or mend it, or use another unit id");
    }

    // Used for units and money items of a level, not for the enemies of a battle. Position
    // problems end the method, so an item gets at most one of those, besides any about scale and
    // height.
    void CheckPlacement(const std::string& file, const std::string& where, const JsonUnit& u,
                        const MapInfo* map) {
        if (u.scale <= 0) Fail(file, where + ": scale must be above 0");
        // Allows a small deviation in both directions: 0.04 passes, -0.06 does not.
        if (std::abs(u.positionY) > 0.05f)
            Fail(file, where + ": positionY " + Num(u.positionY) + " is not on the ground (0)");
        if (!map) return;
        // Keeps half a unit from the edges: on ground reaching from -5 to 5, x = 4.6 is already
        // refused.
        if (!map->ground.Contains(u.positionX, u.positionZ, 0.5f)) {
            Fail(file, where + ": (" + Num(u.positionX) + ", " + Num(u.positionZ) +
                           ") is off the ground of " + map->file + " (" + map->ground.ToString() + ")");
            return;
        }
        for (const auto& [name, r] : map->obstacles)
            if (r.Contains(u.positionX, u.positionZ)) {
                Fail(file, where + ": (" + Num(u.positionX) + ", " + Num(u.positionZ) + ") is inside \"" +
                               name + "\" of " + map->file);
                return;
            }
    }

    // Room for the largest opening the hole can start with (every size upgrade bought) and an
    // item's half width: nothing there is swallowed while the home screen is still up.
    static constexpr float kStartClearMargin = 0.75f;  // world units beyond the opening
    void CheckStartClear(const std::string& file, const std::string& where, const JsonUnit& u) {
        // The last test is more than a shortcut: for an empty list max_element returns the end,
        // which must not be read.
        if (!holeStart || !dataManager || dataManager->SizeLevels.empty()) return;
        const float opening = *std::max_element(dataManager->SizeLevels.begin(), dataManager->SizeLevels.end());
        // The size levels are widths, so half of the largest is the reach. With a largest level of
        // 3 the clear distance is 1.5 + 0.75 = 2.25.
        const float clear = opening * 0.5f + kStartClearMargin;
        // Distance on the ground plane; the second value of holeStart is z.
        const float d = std::hypot(u.positionX - holeStart->first, u.positionZ - holeStart->second);
        if (d < clear)
            Fail(file, where + ": (" + Num(u.positionX) + ", " + Num(u.positionZ) + ") is " + Num(d) +
                           " from the hole's start (" + Num(holeStart->first) + ", " + Num(holeStart->second) +
                           "); keep " + Num(clear) + " clear or it is swallowed before the round");
    }

    // ======================================================================== 5. scenes, screens
    // Read in full under an inactive holder: every field set and every reference resolved (a
    // missing sound or sprite, a bad enum name), with nothing woken.
    void CheckScenesAndScreens() {
        for (const char* folder : {"Scenes", "Popups", "UI"})
            for (const std::string& path : engine::Resources::List(folder)) {
                engine::GameObject* holder = engine::World::Get().CreateGameObject("ReadOnly");
                // Must come before anything is placed below the holder, since objects created
                // under an active parent would wake up and start running.
                holder->SetActive(false);
                try {
                    // Scene files hold a list of objects and need their own loader; popups and UI
                    // screens are ordinary prefabs.
                    if (std::string(folder) == "Scenes") {
                        if (auto scene = engine::Prefab::LoadScene(path)) scene->InstantiateAll(holder->transform());
                    } else {
                        engine::Prefab::Instantiate(path, holder->transform());
                    }
                } catch (const std::exception& e) {
                    // Passes the exception itself and not its text, so an error in a nested asset
                    // is filed under that asset.
                    Fail(FileOf(path), e);
                }
                // Stands after the try block, so that whatever was built before a failure is
                // removed too.
                Discard(holder);
            }
    }

    // ======================================================================== 6. skin catalogue
    // The shop, the wheel and the hole look every skin up in it.
    void CheckSkinCatalogue() {
        if (!dataManager || !dataManager->holeSkinDataList) return;
        const std::string file = "HoleSkinDataList.json";
        const auto& list = dataManager->holeSkinDataList->skinList;
        // Remembers the index of the first entry of each type, so a duplicate can point to it.
        std::map<SkinType, size_t> seen;
        for (size_t i = 0; i < list.size(); ++i)
            if (auto [it, fresh] = seen.emplace(list[i].skinType, i); !fresh)
                Fail(file, At("skinList", i) + ".skinType: \"" + engine::EnumName(list[i].skinType) +
                               "\" is also " + At("skinList", it->second));
        // Goes through the values of the enum and not a fixed list, so a newly added skin type is
        // reported until it has an entry.
        for (SkinType type : engine::EnumValues<SkinType>())
            if (!seen.count(type))
                Fail(file, "skinList: no entry with \"skinType\": \"" + engine::EnumName(type) + "\"; add one");
    }

    // Two things on one spot start the round inside each other.
    void CheckSpacing(const std::string& file, const JsonLevel& layout) {
        // Units and money items go into one list, because one of each on the same spot is just as
        // wrong. The pointers refer to the layout, which outlives this call.
        std::vector<std::pair<std::string, const JsonUnit*>> all;
        for (size_t i = 0; i < layout.jsonUnits.size(); ++i)
            all.emplace_back(At("jsonUnits", i), &layout.jsonUnits[i]);
        for (size_t i = 0; i < layout.moneyItems.size(); ++i)
            all.emplace_back(At("moneyItems", i), &layout.moneyItems[i]);
        // Starting j behind i compares each pair once, 6 pairs for 4 things, and the later one of
        // the two is reported.
        for (size_t i = 0; i < all.size(); ++i)
            for (size_t j = i + 1; j < all.size(); ++j) {
                const float dx = all[i].second->positionX - all[j].second->positionX;
                const float dz = all[i].second->positionZ - all[j].second->positionZ;
                // Compares squares and so needs no root. Offsets of 0.2 and 0.2 give 0.08, below
                // 0.09, and are refused.
                if (dx * dx + dz * dz < 0.3f * 0.3f) Fail(file, all[j].first + ": stands on " + all[i].first);
            }
    }
};

}  // namespace

std::vector<ContentProblem> ContentValidator::Validate(const std::string& assetsDir) {
    // The folder stays set after the call. The caches are emptied next, because assets loaded from
    // another folder could be stored under the same paths.
    engine::Paths::SetAssetsDir(assetsDir);
    engine::Resources::ClearCache();
    engine::Prefab::ClearCache();
    // Lives outside the block below, so the collected problems outlast the World.
    Checker checker;
    {
        // The checks reach the World through World::Get, so one has to be alive for as long as
        // they run.
        engine::World world;
        try {
            checker.RunAll();
        } catch (const std::exception& e) {
            // A last net for exceptions that no single check handled: the problems found so far
            // are kept and this one is added, but the remaining passes do not run.
            checker.Fail("(content)", std::string("the check stopped: ") + e.what());
        }
    }
    return checker.problems;
}
