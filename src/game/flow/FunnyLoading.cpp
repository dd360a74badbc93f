/*
 * Plays a loading scene in which soldiers appear around a hole, walk to its centre, fall in and go
 * back to a pool. Spawn grows the hole, then gives each soldier a start, a heading and the hole's
 * radius; the end of its pop-in tween gives it speed. From there LoadingArmy moves itself in
 * FixedUpdate, draws itself in Update and switches itself off, and being inactive is what marks it
 * free for Take.
 */
#include "game/flow/FunnyLoading.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"

// ---------------------------------------------------------------------------- LoadingArmy
void LoadingArmy::Reflect(engine::TypeBuilder<LoadingArmy>& t) {
    t.Field("groundTilt", &LoadingArmy::groundTilt).Field("unitsPerHeight", &LoadingArmy::unitsPerHeight);
}

// Clears the last run when a pooled soldier is taken again. Zero speed also holds it in place
// until its pop-in tween ends.
void LoadingArmy::OnEnable() {
    speed = 0;
    height = 0;
    fallSpeed = 0;
}

void LoadingArmy::FixedUpdate() {
    const float dt = engine::Time::deltaTime();
    ground += forward * speed * dt;
    // Once height is below zero the fall goes on, even if the walk, which does not stop, carries
    // the soldier out of the radius on the far side.
    if (height < 0 || glm::length(ground) < holeRadius) {
        fallSpeed += FunnyLoading::Gravity * dt;
        height -= fallSpeed * dt;
    }
}

void LoadingArmy::Update() {
    Place();
    // Shrinks with depth: half size at height -2.5, nothing at -5. The floor of 0 keeps a deeper
    // fall from turning the scale negative and flipping the figure.
    if (height < 0) transform()->setLocalScale(baseScale * std::max(0.0f, 1 + height / 5));
    // Checked on every fifth frame only; the few frames of delay do not show, as the scale is
    // already 0 below -5.
    if (++frame_ % 5 == 0 && height < -5) gameObject()->SetActive(false);
}

void LoadingArmy::Place() {
    // The cast is made once: a soldier's transform is its own for life.
    if (!rectLooked_) {
        rect_ = dynamic_cast<engine::RectTransform*>(transform());
        rectLooked_ = true;
    }
    engine::RectTransform* rt = rect_;
    if (!rt) return;
    // Flattens the ground into screen space and adds the height: with a tilt of 0.5 and 20 units
    // per height, ground (100, 40) at height -2 lands at (100, 20 - 40) = (100, -20).
    rt->setAnchoredPosition({ground.x, ground.y * groundTilt + height * unitsPerHeight});
}

// ---------------------------------------------------------------------------- FunnyLoading
void FunnyLoading::Reflect(engine::TypeBuilder<FunnyLoading>& t) {
    t.Field("pooledCount", &FunnyLoading::pooledCount)
        .Field("armyTemplates", &FunnyLoading::armyTemplates)
        .Field("minMaxSpeed", &FunnyLoading::minMaxSpeed)
        .Field("minMaxRadius", &FunnyLoading::minMaxRadius)
        .Field("minMaxSpawnDuration", &FunnyLoading::minMaxSpawnDuration)
        .Field("minMaxScale", &FunnyLoading::minMaxScale)
        .Field("increatmenAngle", &FunnyLoading::increatmenAngle)
        .Field("loadingHoleTransform", &FunnyLoading::loadingHoleTransform)
        .Method("StartLoading", &FunnyLoading::StartLoading)
        .Method("StopLoading", &FunnyLoading::StopLoading);
}

void FunnyLoading::Awake() {
    for (int i = 0; i < pooledCount; ++i) Make();
    // Kept because Spawn sets the hole's scale to 0 and needs the full size to grow back to, even
    // when restarted halfway.
    if (loadingHoleTransform) holeScale = loadingHoleTransform->localScale();
}

// Returns null only when there are no templates. The copy joins the pool inactive, which means
// free.
LoadingArmy* FunnyLoading::Make() {
    if (armyTemplates.empty()) return nullptr;
    const std::string& path = armyTemplates[engine::Random::Range(0, static_cast<int>(armyTemplates.size()))];
    engine::GameObject* copy = engine::Prefab::Instantiate(path, transform());
    copy->SetActive(false);
    LoadingArmy* army = copy->GetComponent<LoadingArmy>();
    if (!army) army = copy->AddComponent<LoadingArmy>();
    pooledArmies.emplace_back(army);
    return army;
}

// Takes the first free soldier and makes another when all are out, so pooledCount is a starting
// size and not a limit.
LoadingArmy* FunnyLoading::Take() {
    for (auto& a : pooledArmies)
        if (a && !a->gameObject()->activeSelf()) {
            a->gameObject()->SetActive(true);
            return a.get();
        }
    LoadingArmy* made = Make();
    if (made) made->gameObject()->SetActive(true);
    return made;
}

int FunnyLoading::ActiveCount() const {
    int n = 0;
    for (const auto& a : pooledArmies) n += a && a->gameObject()->activeSelf();
    return n;
}

void FunnyLoading::StartLoading() {
    // Stops the running spawner first, so two never feed the scene at once.
    if (spawning_) StopCoroutine(spawnRoutine_);
    spawning_ = true;
    spawnRoutine_ = StartCoroutine(Spawn());
}

// Ends only the spawning; soldiers already out walk on and fall in.
void FunnyLoading::StopLoading() {
    if (spawning_) StopCoroutine(spawnRoutine_);
    spawning_ = false;
    if (gameObject()->activeInHierarchy()) StartCoroutine(WaitAllGone());
}

engine::Routine FunnyLoading::WaitAllGone() {
    while (ActiveCount() > 0) co_await engine::NextFrame();
}

engine::Routine FunnyLoading::Spawn() {
    float holeRadius = 0;
    if (engine::RectTransform* hole = loadingHoleTransform.get()) {
        hole->setLocalScale(engine::Vector3(0));
        engine::Tween grow = engine::DOScale(hole, holeScale, 1).SetEase(engine::Ease::InBounce);
        // No soldier is sent before the hole is fully open.
        co_await grow;
        // Uses the full scale saved in Awake. A hole 200 wide at scale 1 gives 200 * 0.5 * 0.8 =
        // 80, so soldiers drop a little inside the rim.
        holeRadius = hole->sizeDelta().x * 0.5f * holeScale.x * 0.8f;
    }
    for (int i = 0; i < MaxSpawns; ++i) {
        LoadingArmy* army = Take();
        if (!army) co_return;
        const float radius = engine::Random::Range(minMaxRadius.x, minMaxRadius.y);
        // In radians, as sin and cos take it. The first soldier starts at angle 0, straight above
        // the hole, and each next one a fixed step further round.
        const float angle = increatmenAngle * static_cast<float>(i);
        army->ground = {radius * std::sin(angle), radius * std::cos(angle)};
        // Dividing by the radius makes this a unit vector towards the centre, so the radius must
        // not be 0: from (0, 500) it is (0, -1).
        army->forward = -army->ground / radius;
        army->holeRadius = holeRadius;
        // Figures face right; one walking left is mirrored.
        const float scale = engine::Random::Range(minMaxScale.x, minMaxScale.y);
        const float facing = army->forward.x < 0 ? -1.0f : 1.0f;
        army->transform()->setLocalScale(engine::Vector3(0));
        const float speed = engine::Random::Range(minMaxSpeed.x, minMaxSpeed.y);
        engine::Ref<LoadingArmy> ref(army);
        engine::DOScale(army->transform(), engine::Vector3(scale * facing, scale, 1), 0.2f)
            .SetEase(engine::Ease::OutBack)
            .SetTarget(army->gameObject())
            .OnComplete([ref, speed] {
                // The soldier may be destroyed before its tween ends, hence the reference and not
                // the bare pointer.
                if (!ref) return;
                ref->speed = speed;
                // Taken at full size with the mirroring sign in it, since the shrinking in the
                // fall multiplies this value.
                ref->baseScale = ref->transform()->localScale();
            });
        co_await engine::Wait(engine::Random::Range(minMaxSpawnDuration.x, minMaxSpawnDuration.y));
    }
}

ENGINE_REGISTER_TYPE(LoadingArmy)
ENGINE_REGISTER_TYPE(FunnyLoading)
