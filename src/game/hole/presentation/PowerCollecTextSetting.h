#pragma once
// How a floating collect text moves, grows and fades over its life.
#include "engine/content/Curve.h"
#include "engine/content/Reflection.h"

class PowerCollecTextSetting : public engine::ScriptableObject {
    ENGINE_ASSET(PowerCollecTextSetting)
public:
    float lifeTime = 1;         // seconds
    float upSpeed = 10;         // UI units per frame at curve value 1
    float followSpeed = 10;     // kept for the authored assets; the texts do not follow
    float offsetHeight = 1;     // world units above the target where a text appears
    float minSpawnTime = 0.2f;  // seconds between two spawns
    engine::AnimationCurve UpSpeedOverLifeTime = engine::AnimationCurve::Linear(0, 1, 1, 0);
    engine::AnimationCurve ScaleOverLifeTime = engine::AnimationCurve::Constant(0, 1, 1);
    engine::Gradient colorOverLifeTime;

    static void Reflect(engine::TypeBuilder<PowerCollecTextSetting>& t) {
        t.Field("lifeTime", &PowerCollecTextSetting::lifeTime)
            .Field("upSpeed", &PowerCollecTextSetting::upSpeed)
            .Field("followSpeed", &PowerCollecTextSetting::followSpeed)
            .Field("offsetHeight", &PowerCollecTextSetting::offsetHeight)
            .Field("minSpawnTime", &PowerCollecTextSetting::minSpawnTime)
            .Field("UpSpeedOverLifeTime", &PowerCollecTextSetting::UpSpeedOverLifeTime)
            .Field("ScaleOverLifeTime", &PowerCollecTextSetting::ScaleOverLifeTime)
            .Field("colorOverLifeTime", &PowerCollecTextSetting::colorOverLifeTime);
    }
};
