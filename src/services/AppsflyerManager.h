#pragma once
// Placed in the first scene: starts the attribution SDK's ad-revenue module.
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"

class AppsflyerManager : public engine::Component {
    ENGINE_COMPONENT(AppsflyerManager)
public:
    void Start() override;
    static void Reflect(engine::TypeBuilder<AppsflyerManager>&) {}
};
