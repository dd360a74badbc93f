// The falling blend of swallowed models and the ground-contact hook.
#include <gtest/gtest.h>

#include <vector>

#include "TestWorld.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/content/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/hole/presentation/GroundCollisonBehaviour.h"
#include "game/hole/presentation/HoleAnimator.h"

using namespace engine;

namespace {

// A unit whose model has a player with a standing clip and the hole's "Fall" clip (a 70 degree
// tip of the whole figure).
class FallTest : public testing_support::WorldTest {
protected:
    // The animator sits on the unit and reads its height, while the player on the child model
    // takes the pose. Tests move the unit and look at the model's local rotation.
    void SetUp() override {
        WorldTest::SetUp();
        unit = Create("Unit");
        model = Create("Model", unit->transform());
        player = model->AddComponent<AnimationPlayer>();
        player->clips = std::make_shared<AnimationSet>();
        AnimationTrack tip;
        // The track addresses the player's own object, so the tip shows directly on the model's
        // transform.
        tip.parts = {"."};
        // Both keys hold the same angle, so the pose does not depend on clip time and the rotation
        // measures the blend weight alone.
        tip.rotation.keys = {{0, Vector3(70, 0, 0)}, {0.5f, Vector3(70, 0, 0)}};
        AnimationClip fall;
        fall.length = 0.5f;
        fall.loop = true;
        fall.tracks = {tip};
        player->clips->clips["Fall"] = fall;
        anim = unit->AddComponent<HoleAnimator>();
        anim->model = player;
    }
    // The expected rotation at weight w, from upright to the full tip: 0.9 gives 63 degrees. The
    // quaternion constructor takes w first, so 1, 0, 0, 0 is the identity.
    Quaternion Blend(float w) const {
        return glm::slerp(Quaternion(1, 0, 0, 0), EulerToQuaternion(Vector3(70, 0, 0)), w);
    }
    GameObject* unit = nullptr;
    GameObject* model = nullptr;
    AnimationPlayer* player = nullptr;
    HoleAnimator* anim = nullptr;
};

bool SameRotation(const Quaternion& a, const Quaternion& b, float tolerance = 1e-4f) {
    // A quaternion and its negative are the same rotation, hence the absolute value. The dot
    // product is the cosine of half the angle between them, so 1e-4 allows about 1.6 degrees and
    // 1e-3 about 5.
    return std::abs(glm::dot(a, b)) > 1 - tolerance;
}

TEST_F(FallTest, BlendTakesAThirdOfASecondEachWayOnGameTime) {
    RunFrames(1);
    EXPECT_FALSE(anim->falling);
    EXPECT_EQ(anim->parmeter, 0);
    EXPECT_TRUE(SameRotation(model->transform()->localRotation(), Quaternion(1, 0, 0, 0)));

    unit->transform()->setPosition(Vector3(0, -1, 0));
    RunFrames(18);  // 0.3 s
    EXPECT_TRUE(anim->falling);
    // The weight grows by 3 per second: 0.3 s times 3 is 0.9.
    EXPECT_NEAR(anim->parmeter, 0.9f, 1e-4);
    EXPECT_EQ(player->LayerWeight(HoleAnimator::fallLayer), anim->parmeter);
    EXPECT_TRUE(SameRotation(model->transform()->localRotation(), Blend(anim->parmeter), 1e-3f));

    // Game time: a held clock holds the blend.
    Time::setTimeScale(0);
    RunFrames(10);
    EXPECT_NEAR(anim->parmeter, 0.9f, 1e-4);
    Time::setTimeScale(1);

    // Four more frames would add 0.2 and reach 1.1; the weight must stop at exactly 1.
    RunFrames(4);
    EXPECT_EQ(anim->parmeter, 1);
    EXPECT_TRUE(SameRotation(model->transform()->localRotation(), Blend(1)));

    unit->transform()->setPosition(Vector3(0, 0, 0));
    RunFrames(6);  // 0.1 s back
    EXPECT_FALSE(anim->falling);
    // From 1, a tenth of a second takes off 0.3.
    EXPECT_NEAR(anim->parmeter, 0.7f, 1e-4);
    // Sixteen frames would take off 0.8 from 0.7, so the weight is clamped at 0.
    RunFrames(16);
    EXPECT_EQ(anim->parmeter, 0);
    EXPECT_TRUE(SameRotation(model->transform()->localRotation(), Quaternion(1, 0, 0, 0)));
}

TEST_F(FallTest, FallingStartsJustBelowTheGround) {
    struct Case {
        float y;
        bool falling;
    } cases[] = {{0.5f, false}, {0, false}, {-0.02f, false}, {-0.04f, true}, {-3, true}};
    // The threshold lies between -0.02 and -0.04, which lets a unit sink slightly without starting
    // to fall.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        GameObject* go = Create("Unit");
        go->transform()->setPosition(Vector3(0, c.y, 0));
        // No model is assigned here: the state and the weight are worked out without a player.
        auto* a = go->AddComponent<HoleAnimator>();
        RunFrames(1);
        EXPECT_EQ(a->falling, c.falling);
        // A single frame already adds about 0.05, enough to tell falling from standing.
        EXPECT_EQ(a->parmeter > 0, c.falling);
        world->DestroyImmediate(go);
    }
}

// Receives the ground hook through a content binding.
class GroundMarker : public Component {
    ENGINE_COMPONENT(GroundMarker)
public:
    // Every position received, in order, so a repeated call would show up as an extra entry.
    std::vector<Vector3> placed;
    void Place(Vector3 p) { placed.push_back(p); }
    // The content binding finds the method by this string, so it must match "method" in Piece's
    // JSON.
    static void Reflect(TypeBuilder<GroundMarker>& t) { t.Method("Place", &GroundMarker::Place); }
};
ENGINE_REGISTER_TYPE(GroundMarker)

class GroundTest : public testing_support::WorldTest {
protected:
    // A falling piece with a trigger, its hook bound in content to a marker child.
    GameObject* Piece(Vector3 pos) {
        // The target "Marker:GroundMarker" names the child and then the component on it.
        GameObject* go = Prefab::InstantiateJson(Json::parse(R"({
            "name": "Piece",
            "components": [{"type": "GroundCollisonBehaviour", "heightModifier": 0.1,
                            "onInteractGround": [{"target": "Marker:GroundMarker", "method": "Place"}]}],
            "children": [{"name": "Marker", "components": [{"type": "GroundMarker"}]}]})"));
        go->transform()->setPosition(pos);
        auto* rb = go->AddComponent<Rigidbody>();
        // Kinematic and without gravity, the piece stays where it is put, so the contact depends
        // on position alone.
        rb->setIsKinematic(true);
        rb->setUseGravity(false);
        auto* s = go->AddComponent<SphereCollider>();
        s->setRadius(0.5f);
        s->setIsTrigger(true);
        return go;
    }
    GameObject* Slab(int layer) {
        GameObject* go = Create("Slab");
        // Set before the collider is added, so the shape never exists on the default layer.
        go->setLayer(layer);
        go->transform()->setPosition(Vector3(0, 0, 0));
        go->AddComponent<BoxCollider>()->setSize(Vector3(20, 1, 20));
        return go;
    }
};

TEST_F(GroundTest, OnlyTheGroundLayerRaisesTheHookOncePerEntry) {
    struct Case {
        int layer;
        bool raised;
    } cases[] = {{6, true}, {0, false}, {7, false}, {8, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        GameObject* slab = Slab(c.layer);
        // The sphere reaches down to 0.1 and the slab's top is at 0.5, so they overlap from the
        // start; the slab spans 10 units each way and covers 2, -3.
        GameObject* piece = Piece(Vector3(2, 0.6f, -3));
        auto* marker = piece->transform()->Find("Marker")->gameObject()->GetComponent<GroundMarker>();
        std::vector<Vector3> heard;
        // A listener added in code must be heard alongside the one bound in content, with the same
        // position.
        piece->GetComponent<GroundCollisonBehaviour>()->onInteractGround.AddListener(
            [&](Vector3 p) { heard.push_back(p); });
        // Many frames of continuous overlap, yet a single entry is expected.
        RunFor(0.3);
        // x and z come from the piece, but y is the 0.1 of heightModifier, not the piece's 0.6 nor
        // the sum 0.7.
        const std::vector<Vector3> expected =
            c.raised ? std::vector<Vector3>{Vector3(2, 0.1f, -3)} : std::vector<Vector3>{};
        EXPECT_EQ(heard, expected);
        EXPECT_EQ(marker->placed, expected);
        // The piece goes while heard is still alive, because its listener holds a reference to it.
        // Clearing both objects also keeps one case from touching the next.
        world->DestroyImmediate(piece);
        world->DestroyImmediate(slab);
    }
}

}  // namespace
