/*
 * Keeps a ground shadow under units that join the battle, driven by one signal that adds an entry
 * and one that removes it. Entries are packed in shadows_ and index_ maps a unit's instance id to
 * its place there, so both must change together. LateUpdate places the shadows through raw
 * pointers cached in the entries.
 */
#include "game/battle/feedback/ShadowManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/battle/BattleManager.h"
#include "game/battle/Unit.h"
#include "game/level/PoolManager.h"

ENGINE_REGISTER_TYPE(ShadowManager)

void ShadowManager::OnEnable() {
    addedToken_ = BattleManager::OnUnitAdded.Add([this](Unit* u) { Add(u); });
    deactiveToken_ = Unit::OnDeactive.Add([this](Unit* u) { Remove(u); });
}

void ShadowManager::OnDisable() {
    BattleManager::OnUnitAdded.Remove(addedToken_);
    Unit::OnDeactive.Remove(deactiveToken_);
    // OnDestroy runs this again after a normal disable; zeroed tokens mean the second pass does
    // not hand over spent ones.
    addedToken_ = deactiveToken_ = 0;
}

void ShadowManager::OnDestroy() {
    OnDisable();
}

engine::Transform* ShadowManager::ShadowOf(const Unit* unit) const {
    if (!unit) return nullptr;
    auto it = index_.find(unit->gameObject()->GetInstanceID());
    return it == index_.end() ? nullptr : shadows_[it->second].shadow.get();
}

void ShadowManager::Add(Unit* unit) {
    if (!unit || index_.count(unit->gameObject()->GetInstanceID())) return;
    PoolManager* pools = PoolManager::Instance();
    if (!pools) return;
    // The size before push_back is the place the new entry will take.
    index_[unit->gameObject()->GetInstanceID()] = shadows_.size();
    engine::Transform* shadow = pools->GetShadow();
    shadows_.push_back({engine::Ref<Unit>(unit), engine::Ref<engine::Transform>(shadow), 0, unit, unit->transform(), shadow});
}

void ShadowManager::Remove(Unit* unit) {
    if (!unit) return;
    auto it = index_.find(unit->gameObject()->GetInstanceID());
    if (it == index_.end()) return;
    const size_t i = it->second;
    if (engine::Transform* s = shadows_[i].shadow.get()) s->gameObject()->SetActive(false);
    index_.erase(it);
    // The last entry takes the freed place.
    if (i + 1 != shadows_.size()) {
        // Of entries A, B, C, removing A moves C to place 0, so C's index must be rewritten before
        // the last place is dropped.
        shadows_[i] = std::move(shadows_.back());
        if (Unit* moved = shadows_[i].unit.get()) index_[moved->gameObject()->GetInstanceID()] = i;
    }
    shadows_.pop_back();
}

void ShadowManager::LateUpdate() {
    // A battle destroys little: the Refs are looked through only after something was.
    if (const uint64_t destroyed = world()->destroyedObjects(); destroyed != checkedAt_) {
        checkedAt_ = destroyed;
        for (Entry& e : shadows_) {
            // A destroyed unit or shadow becomes null here, before the loop below follows the raw
            // pointers.
            e.unitRaw = e.unit.get();
            e.unitAt = e.unitRaw ? e.unitRaw->transform() : nullptr;
            e.shadowRaw = e.shadow.get();
        }
    }
    // The units' transforms are scattered: ask a few entries ahead.
    constexpr size_t kAhead = 8;
    for (size_t i = 0; i < shadows_.size(); ++i) {
        if (i + kAhead < shadows_.size())
            if (const engine::Transform* ahead = shadows_[i + kAhead].unitAt) ahead->Prefetch();
        Entry& e = shadows_[i];
        Unit* u = e.unitRaw;
        engine::Transform* s = e.shadowRaw;
        if (!u || !s) continue;
        // Most of a battle stands still while it fights: an unmoved unit's shadow is in place.
        const engine::Transform* ut = e.unitAt;
        if (ut->version() == e.placedAt) continue;
        e.placedAt = ut->version();
        const engine::Vector3 p = ut->position();
        // Size falls in a straight line with height: with ShadowScale 2 and MaxHeightScale 100, a
        // unit at y = 25 gets 2 * 0.75 = 1.5. The clamp keeps full size below ground and stops the
        // scale going negative above the limit.
        const float size = u->Stats->ShadowScale * std::clamp(1 - p.y / MaxHeightScale, 0.0f, 1.0f);
        const engine::Vector3 at(p.x, 0, p.z), scale(size, size, size);
        // A new version need not mean a new place or size, so equal values are not written.
        if (s->position() != at) s->setPosition(at);
        if (s->localScale() != scale) s->setLocalScale(scale);
    }
}
