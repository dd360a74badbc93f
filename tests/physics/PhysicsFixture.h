/*
 * Gives physics tests ready-made spheres, boxes and a ground with an opening, and records what
 * contact callbacks those objects receive. The builders put a ContactLog on each object, so a test
 * builds a scene, runs the world, then reads the log through Log. Events are kept in order of
 * arrival, so comparing the whole list checks order and repeats as well as presence.
 */
#pragma once
// A fresh world with physics per test, plus builders for the few bodies the tests need.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "GroundMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace testing_support {

// Records the contact callbacks its object receives, as "enter:Other", "exit:Other", "hit:Other".
class ContactLog : public engine::Component {
    ENGINE_COMPONENT(ContactLog)
public:
    std::vector<std::string> events;
    // Holds collisions only, so its indices do not line up with events once triggers are logged
    // too.
    std::vector<engine::Collision> hits;
    std::function<void(engine::Collider*)> onEnter;
    void OnTriggerEnter(engine::Collider* other) override {
        // Logged before onEnter runs, so the entry is there even if the callback destroys or
        // deactivates objects.
        events.push_back("enter:" + other->gameObject()->name);
        // Calling an empty std::function throws, and most tests set none.
        if (onEnter) onEnter(other);
    }
    void OnTriggerExit(engine::Collider* other) override { events.push_back("exit:" + other->gameObject()->name); }
    void OnCollisionEnter(const engine::Collision& c) override {
        events.push_back("hit:" + c.gameObject->name);
        hits.push_back(c);
    }
    // Matches the whole string: "enter:Ball" does not count "enter:Ball0".
    int Count(const std::string& e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }
};

class PhysicsTest : public WorldTest {
protected:
    engine::PhysicsWorld& physics() { return world->System<engine::PhysicsWorld>(); }

    // None means no Rigidbody at all, which makes the collider static.
    enum class Body { None, Kinematic, Dynamic };

    // Dynamic unless told otherwise, while Box defaults to no body. The log makes the object a
    // trigger listener, so a test that needs a silent object must build it with Create.
    engine::GameObject* Ball(const std::string& name, engine::Vector3 pos, float radius, Body body = Body::Dynamic,
                             bool trigger = false, int layer = 0) {
        engine::GameObject* go = Create(name);
        go->setLayer(layer);
        go->transform()->setPosition(pos);
        if (body != Body::None) go->AddComponent<engine::Rigidbody>()->setIsKinematic(body == Body::Kinematic);
        auto* s = go->AddComponent<engine::SphereCollider>();
        s->setRadius(radius);
        s->setIsTrigger(trigger);
        go->AddComponent<ContactLog>();
        return go;
    }

    // The size is the full extent, centred on pos: a height of 1 at y = -0.5 puts the top at y =
    // 0.
    engine::GameObject* Box(const std::string& name, engine::Vector3 pos, engine::Vector3 size, Body body = Body::None,
                            bool trigger = false, int layer = 0) {
        engine::GameObject* go = Create(name);
        go->setLayer(layer);
        go->transform()->setPosition(pos);
        if (body != Body::None) go->AddComponent<engine::Rigidbody>()->setIsKinematic(body == Body::Kinematic);
        auto* b = go->AddComponent<engine::BoxCollider>();
        b->setSize(size);
        b->setIsTrigger(trigger);
        go->AddComponent<ContactLog>();
        return go;
    }

    // A static ground mesh with an opening of `radius` around `center`.
    engine::MeshCollider* HoleGround(engine::Vector3 center, float radius, int layer = 0) {
        // Logs of other objects show this name, as in "hit:Ground".
        engine::GameObject* go = Create("Ground");
        go->setLayer(layer);
        auto* mc = go->AddComponent<engine::MeshCollider>();
        GroundMesh m;
        BuildGroundWithOpening(m, center, radius);
        mc->SetMesh(m.vertices, m.triangles);
        go->AddComponent<ContactLog>();
        return mc;
    }

    static ContactLog* Log(engine::GameObject* go) { return go->GetComponent<ContactLog>(); }
    // Null for an object built with Body::None; check it before use when the body kind varies.
    static engine::Rigidbody* RB(engine::GameObject* go) { return go->GetComponent<engine::Rigidbody>(); }
    static float Y(engine::GameObject* go) { return go->transform()->position().y; }
};

}  // namespace testing_support
