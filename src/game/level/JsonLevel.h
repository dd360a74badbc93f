#pragma once
// The level and battle layout files ("LevelDatas/LevelNN", "LevelDatas/BattleNN"):
//   level:  {"HoleMapType": 0, "jsonUnits": [unit...], "moneyItems": [unit...]}
//   battle: {"ArenaID": "Arena01", "jsonUnits": [unit...]}
//   unit:   {"unitID": "Ninja", "positionX": 0, "positionY": 0, "positionZ": 0, "scale": 1,
//            "instanceID": 123}
// A missing key keeps its default (arrays read as empty). Unknown keys, values of the wrong
// type and malformed text raise engine::ContentError naming the layout and the JSON path.
#include <string>
#include <vector>

#include "engine/content/Reflection.h"
#include "engine/core/Math.h"
#include "game/level/HoleMapType.h"

namespace engine {
class Transform;
}
class Unit;
class MoneyItem;

// One placed object.
struct JsonUnit {
    std::string unitID;                                 // a unit kind (UnitIds::Names) or a money-item ID
    float positionX = 0, positionY = 0, positionZ = 0;  // relative to the layout's root
    float scale = 1;                                    // uniform
    int instanceID = 0;                                 // unique within the level; remembers taken gem boys

    // Far beyond any map or arena (about 30 units across), and sizes the physics can hold: a
    // unit at 1e30 times its size is never swallowed and its round never ends.
    static constexpr double kMaxPosition = 1000, kMinScale = 0.01, kMaxScale = 50;

    engine::Vector3 GetPosition() const { return {positionX, positionY, positionZ}; }

    // An entry for a placed object: its kind id, its position in groupHolder's local space,
    // its local x scale and its object's instance id.
    static JsonUnit Create(const Unit& unit, const engine::Transform& groupHolder);
    static JsonUnit Create(const MoneyItem& item, const engine::Transform& groupHolder);

    static void Reflect(engine::TypeBuilder<JsonUnit>& t) {
        t.Field("unitID", &JsonUnit::unitID)
            .Field("positionX", &JsonUnit::positionX)
            .Range(-kMaxPosition, kMaxPosition)
            .Field("positionY", &JsonUnit::positionY)
            .Range(-kMaxPosition, kMaxPosition)
            .Field("positionZ", &JsonUnit::positionZ)
            .Range(-kMaxPosition, kMaxPosition)
            .Field("scale", &JsonUnit::scale)
            .Range(kMinScale, kMaxScale)
            .Field("instanceID", &JsonUnit::instanceID);
    }
};

struct JsonLevel {
    ::HoleMapType HoleMapType = ::HoleMapType::Map01;
    std::vector<JsonUnit> jsonUnits;   // army units
    std::vector<JsonUnit> moneyItems;  // non-empty only in bonus levels

    void AddUnit(const JsonUnit& u) { jsonUnits.push_back(u); }
    void AddMoneyItem(const JsonUnit& u) { moneyItems.push_back(u); }

    // `source` names the layout in errors ("LevelDatas/Level03").
    static JsonLevel Parse(const std::string& text, const std::string& source);
    std::string ToJson() const;

    static void Reflect(engine::TypeBuilder<JsonLevel>& t) {
        t.Field("HoleMapType", &JsonLevel::HoleMapType)
            .Field("jsonUnits", &JsonLevel::jsonUnits)
            .Field("moneyItems", &JsonLevel::moneyItems);
    }
};

struct JsonBattle {
    std::string ArenaID;
    std::vector<JsonUnit> jsonUnits;  // enemy units

    void AddUnit(const JsonUnit& u) { jsonUnits.push_back(u); }

    static JsonBattle Parse(const std::string& text, const std::string& source);
    std::string ToJson() const;

    static void Reflect(engine::TypeBuilder<JsonBattle>& t) {
        t.Field("ArenaID", &JsonBattle::ArenaID).Field("jsonUnits", &JsonBattle::jsonUnits);
    }
};
