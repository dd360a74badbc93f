/*
 * Converts level and battle layouts between JSON text and structs, and turns placed scene objects
 * into layout entries. Reading and writing both go through the reflected fields.
 */
#include "game/level/JsonLevel.h"

#include "engine/content/JsonText.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/battle/Unit.h"
#include "game/hole/MoneyItem.h"

namespace {

// Shared by both layouts: the source goes to the parser and the read context, so syntax and field
// errors name the same layout. Fields absent from the text keep the defaults of the fresh T.
template <class T>
T ParseLayout(const std::string& text, const std::string& source) {
    engine::Json j = engine::ParseJson(text, source);
    engine::ReadContext ctx;
    ctx.file = source;
    T out;
    engine::ReadValue(j, out, ctx);
    return out;
}

JsonUnit Place(const std::string& id, const engine::Component& c, const engine::Transform& groupHolder) {
    JsonUnit u;
    u.unitID = id;
    // World position into the holder's space: with an unrotated, unscaled holder at (10, 0, 0), an
    // object at (12, 0, 3) is stored as (2, 0, 3).
    const engine::Vector3 p = groupHolder.InverseTransformPoint(c.transform()->position());
    u.positionX = p.x;
    u.positionY = p.y;
    u.positionZ = p.z;
    u.scale = c.transform()->localScale().x;
    u.instanceID = c.gameObject()->GetInstanceID();
    return u;
}

}  // namespace

JsonUnit JsonUnit::Create(const Unit& unit, const engine::Transform& groupHolder) {
    return Place(unit.ID(), unit, groupHolder);
}
JsonUnit JsonUnit::Create(const MoneyItem& item, const engine::Transform& groupHolder) {
    return Place(item.ID, item, groupHolder);
}

JsonLevel JsonLevel::Parse(const std::string& text, const std::string& source) {
    JsonLevel level = ParseLayout<JsonLevel>(text, source);
    const int map = static_cast<int>(level.HoleMapType);
    // A C++ enum can hold a number with no enumerator, so 4 is turned away here rather than
    // matching no map later.
    if (map < 0 || map > 3)
        throw engine::ContentError(source, "$.HoleMapType",
                                   "expected a hole map 0..3 (Map01..Map04), got " + std::to_string(map));
    return level;
}
std::string JsonLevel::ToJson() const {
    return engine::WriteValue(*this).dump();
}

JsonBattle JsonBattle::Parse(const std::string& text, const std::string& source) {
    return ParseLayout<JsonBattle>(text, source);
}
std::string JsonBattle::ToJson() const {
    return engine::WriteValue(*this).dump();
}
