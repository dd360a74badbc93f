/*
 * Awake settles Group before it calls GetAllChilds, so an override can rely on Group being set.
 */
#include "ui/Popups/BaseManager.h"

#include "engine/core/Transform.h"

namespace Merrox::Framework {

void BaseManager::Reflect(engine::TypeBuilder<BaseManager>& t) {
    t.Field("Group", &BaseManager::Group);
}

void BaseManager::Awake() {
    if (!Group) Group = transform();
    GetAllChilds();
}

}  // namespace Merrox::Framework

ENGINE_REGISTER_TYPE(Merrox::Framework::BaseManager)
