/*
 * Weapon, Fader, Probe and Soldier append to one shared WakeLog when they wake, which lets a test
 * compare the order across a whole tree; the fixture's SetUp empties it. Each Reflect function
 * binds the keys and method names that JSON may use to C++ members. Members left out of Reflect,
 * such as Probe's counters or Soldier's AtAwake values, cannot be set from content and record what
 * happened at run time.
 */
#pragma once
// Small reflected types the content tests build prefabs and assets from.
#include <string>
#include <vector>

#include "engine/content/BoundEvent.h"
#include "engine/content/Prefab.h"
#include "engine/content/Reflection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace content_test {

// Every Awake, in order, as "<object>:<type>".
std::vector<std::string>& WakeLog();

class TestStats : public engine::ScriptableObject {
    ENGINE_ASSET(TestStats)
public:
    int hp = 0;
    float speed = 1;
    // Shared ownership, because an asset is cached: a field naming it and a direct Resources::Load
    // hold the same object.
    std::shared_ptr<TestStats> next;
    static void Reflect(engine::TypeBuilder<TestStats>& t) {
        t.Field("hp", &TestStats::hp).Field("speed", &TestStats::speed).Field("next", &TestStats::next);
    }
};

class TestSettings : public engine::ScriptableObject {
    ENGINE_ASSET(TestSettings)
public:
    float volume = 1;
    std::string title;
    engine::Color tint;
    static void Reflect(engine::TypeBuilder<TestSettings>& t) {
        t.Field("volume", &TestSettings::volume)
            .Field("title", &TestSettings::title)
            .Field("tint", &TestSettings::tint);
    }
};

class Weapon : public engine::Component {
    ENGINE_COMPONENT(Weapon)
public:
    int damage = 1;
    // Adds instead of assigning, so that the number of calls shows in damage: from 7, two calls
    // with 3 give 13.
    void Sharpen(int by) { damage += by; }
    void Awake() override { WakeLog().push_back(name() + ":Weapon"); }
    static void Reflect(engine::TypeBuilder<Weapon>& t) {
        t.Field("damage", &Weapon::damage).Method("Sharpen", &Weapon::Sharpen);
    }
};

class Fader : public engine::Component {
    ENGINE_COMPONENT(Fader)
public:
    float alpha = 1;
    engine::Ref<engine::GameObject> target;
    void Awake() override { WakeLog().push_back(name() + ":Fader"); }
    static void Reflect(engine::TypeBuilder<Fader>& t) {
        t.Field("alpha", &Fader::alpha).Field("target", &Fader::target);
    }
};

// Counts its lifecycle calls and sees where it stood when it woke.
class Probe : public engine::Component {
    ENGINE_COMPONENT(Probe)
public:
    int awakes = 0, enables = 0;
    // Copied during Awake, so a test can tell placement before waking from placement after it.
    engine::Vector3 positionAtAwake{0};
    std::string text;
    void Say(std::string s) { text = s; }
    void Awake() override {
        ++awakes;
        positionAtAwake = transform()->position();
        WakeLog().push_back(name() + ":Probe");
    }
    void OnEnable() override { ++enables; }
    static void Reflect(engine::TypeBuilder<Probe>& t) { t.Method("Say", &Probe::Say); }
};

// Content can give a name or a number: an unknown name is answered with the list of names, an
// oversized number with the integer range.
ENGINE_ENUM(SoldierKind, Melee = 0, Ranged = 1, Boss = 2)

class Soldier : public engine::Component {
    ENGINE_COMPONENT(Soldier)
public:
    int hp = 10;
    std::string label;
    SoldierKind kind = SoldierKind::Melee;
    engine::Color tint;
    engine::Vector3 offset{1, 1, 1};
    std::shared_ptr<TestStats> stats;
    engine::Ref<engine::GameObject> body;
    engine::Ref<Weapon> weapon;
    engine::Ref<Soldier> self;
    engine::Ref<Fader> shadowFader;
    engine::PrefabRef spawn;
    engine::BoundEvent onHit;
    engine::BasicBoundEvent<int> onScore;
    engine::BasicBoundEvent<std::string> onText;

    // What Awake could see of the rest of the tree.
    int weaponDamageAtAwake = -1;
    bool shadowResolvedAtAwake = false;
    void Awake() override {
        // Tells three states apart: -1 if the reference is still empty, 1 if it resolves but
        // damage has only its default, and the content's value once both are ready.
        weaponDamageAtAwake = weapon ? weapon->damage : -1;
        shadowResolvedAtAwake = static_cast<bool>(shadowFader);
        WakeLog().push_back(name() + ":Soldier");
    }
    static void Reflect(engine::TypeBuilder<Soldier>& t) {
        t.Field("hp", &Soldier::hp)
            .Field("label", &Soldier::label)
            .Field("kind", &Soldier::kind)
            .Field("tint", &Soldier::tint)
            .Field("offset", &Soldier::offset)
            .Field("stats", &Soldier::stats)
            .Field("body", &Soldier::body)
            .Field("weapon", &Soldier::weapon)
            .Field("self", &Soldier::self)
            .Field("shadowFader", &Soldier::shadowFader)
            .Field("spawn", &Soldier::spawn)
            .Field("onHit", &Soldier::onHit)
            .Field("onScore", &Soldier::onScore)
            .Field("onText", &Soldier::onText);
    }
};

// A transform class of our own, standing in for the UI's rect transform.
class TestRect : public engine::Transform {
    ENGINE_COMPONENT(TestRect)
public:
    engine::Vector2 size() const { return size_; }
    void setSize(engine::Vector2 s) { size_ = s; }
    engine::Ref<engine::GameObject> anchorObject;
    static void Reflect(engine::TypeBuilder<TestRect>& t) {
        // size_ is private, so content goes through the getter and setter; a partial {"y": 5} then
        // ends as (1, 5), with x kept from the default.
        t.Property<engine::Vector2>("size", &TestRect::size, &TestRect::setSize)
            .Field("anchorObject", &TestRect::anchorObject);
    }

private:
    engine::Vector2 size_{1, 1};
};

}  // namespace content_test
