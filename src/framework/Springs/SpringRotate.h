#pragma once
#include "engine/content/Reflection.h"
#include "framework/Springs/ISpring.h"

// Drives the local Euler angles (degrees) between minPos and maxPos.
class SpringRotate : public Tavo::GenericSpring<engine::Vector3> {
    ENGINE_COMPONENT(SpringRotate)
public:
    void OnValueChangeApply(float t) override;
    static void Reflect(engine::TypeBuilder<SpringRotate>& t) {
        t.Field("minPos", &SpringRotate::minPos).Field("maxPos", &SpringRotate::maxPos);
    }
};
