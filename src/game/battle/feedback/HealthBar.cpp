#include "game/battle/feedback/HealthBar.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/graphics/Camera.h"
#include "game/battle/Unit.h"

ENGINE_REGISTER_TYPE(HealthBar)

// Unit instance id -> its bar; one listener serves them all.
struct HealthBarRoute {
    std::unordered_map<int, engine::Ref<HealthBar>> bars;
    int token = 0;

    void Add(HealthBar* bar, int unitId) {
        bars[unitId] = bar;
        if (!token)
            token = Unit::OnTakeDamage.Add([this](Unit* u, int) {
                auto it = bars.find(u->gameObject()->GetInstanceID());
                if (it == bars.end()) return;
                if (HealthBar* b = it->second.get()) b->OnTakeDamage(u);
            });
    }
    void Remove(int unitId) {
        bars.erase(unitId);
        if (bars.empty() && token) {
            Unit::OnTakeDamage.Remove(token);
            token = 0;
        }
    }
};

namespace {
HealthBarRoute route;
const bool kReset = [] {
    engine::StaticResets::Register([] {
        route.bars.clear();
        route.token = 0;  // the signal itself is cleared with the world
    });
    return true;
}();
}  // namespace

int HealthBar::listeningCount() {
    return static_cast<int>(route.bars.size());
}

void HealthBar::Awake() {
    _unit = GetComponentInParent<Unit>();
    if (engine::Transform* f = fillImage.get()) {
        fullScale_ = f->localScale();
        fullPosition_ = f->localPosition();
    }
}

void HealthBar::OnEnable() {
    if (Unit* u = _unit.get()) {
        route.Add(this, u->gameObject()->GetInstanceID());
        listening_ = true;
    }
}

void HealthBar::OnDisable() {
    if (!listening_) return;
    listening_ = false;
    if (Unit* u = _unit.get()) route.Remove(u->gameObject()->GetInstanceID());
}

void HealthBar::OnDestroy() {
    OnDisable();
}

void HealthBar::OnTakeDamage(Unit* unit) {
    const int full = unit->Stats ? unit->Stats->Health : 0;
    SetFill(full > 0 ? static_cast<float>(unit->CurrentHealth()) / static_cast<float>(full) : 0.0f);
    if (unit->CurrentHealth() <= 0) gameObject()->SetActive(false);
}

void HealthBar::SetFill(float amount) {
    fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
    engine::Transform* f = fillImage.get();
    if (!f) return;
    f->setLocalScale(engine::Vector3(fullScale_.x * fillAmount_, fullScale_.y, fullScale_.z));
    // Shrinks toward the left end: the fill's centre moves by half the lost width.
    f->setLocalPosition(fullPosition_ - engine::Vector3(fullScale_.x * (1 - fillAmount_) * 0.5f, 0, 0));
}

namespace {
// Every bar faces the one main camera: it is looked up once a frame for all of them (a hash
// per bar otherwise). One destroyed or switched off since is looked up again at once; one newly
// tagged or switched on is followed from the next frame.
const engine::Camera* MainCamera() {
    static const engine::World* world = nullptr;
    static uint64_t frame = 0;
    static engine::Ref<engine::Camera> cached;
    const engine::World* w = engine::World::Current();
    const uint64_t f = engine::Time::frameCount();
    engine::Camera* cam = cached.get();
    if (w != world || f != frame || !cam || !cam->isActiveAndEnabled()) {
        cam = engine::Camera::main();
        cached = engine::Ref<engine::Camera>(cam);
        world = w;
        frame = f;
    }
    return cam;
}
}  // namespace

void HealthBar::LateUpdate() {
    const engine::Camera* cam = MainCamera();
    if (!cam) return;
    const engine::Quaternion facing = cam->transform()->rotation();
    engine::Transform* t = transform();
    // A bar whose unit has not moved since, under a camera that has not turned, still faces it.
    // The parent's matrix is kept clean, so any move above it moves the parent's version on;
    // the bar's own stays dirty, so a unit's move does not walk on into the bar's quads.
    const engine::Transform* parent = t->parent();
    if (parent) parent->localToWorldMatrix();
    const uint64_t parentVersion = parent ? parent->version() : 0;
    if (t->version() == facedAt_ && parentVersion == parentFacedAt_ && facing == facedFor_) return;
    if (std::abs(glm::dot(t->rotation(), facing)) < 0.99999f) t->setRotation(facing);
    facedAt_ = t->version();
    parentFacedAt_ = parentVersion;
    facedFor_ = facing;
}
