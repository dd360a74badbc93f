/*
 * Passes each item whose collider enters the trigger to Hole::Collect, then plays the effect at
 * that collider's position. Colliders without an item are ignored.
 */
#include "game/hole/ItemCollect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/hole/BaseCollectItem.h"
#include "game/hole/Hole.h"

ENGINE_REGISTER_TYPE(ItemCollect)

void ItemCollect::Reflect(engine::TypeBuilder<ItemCollect>& t) {
    t.Field("collectFx", &ItemCollect::collectFx).Field("hole", &ItemCollect::hole);
}

void ItemCollect::Start() {
    if (!hole) hole = engine::Ref<::Hole>(gameObject()->GetComponentInParent<::Hole>(true));
}

void ItemCollect::OnTriggerEnter(engine::Collider* other) {
    BaseCollectItem* item = other->GetComponent<BaseCollectItem>();
    // The collider may sit on a different object from the item, so the object holding its
    // rigidbody is tried next.
    if (!item)
        if (engine::Rigidbody* body = other->attachedRigidbody())
            item = body->GetComponent<BaseCollectItem>();
    if (!item) return;
    // Repeats the parent search in case the trigger fires before Start has run or the hole was not
    // found then.
    if (!hole) Start();
    ::Hole* h = hole.get();
    if (!h) return;
    h->Collect(item);
    if (engine::ParticleSystem* fx = collectFx.get()) {
        fx->transform()->setPosition(other->transform()->position());
        fx->Play();
    }
}
