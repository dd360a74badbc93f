#pragma once
// Short vibrations with the player's actions. Every one respects the profile's vibration
// switch, except Vibration's direct buzz, which the settings give as the switch turns on.
#include <vector>

#include "engine/content/Enum.h"
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "game/battle/CollectVibrateLevel.h"

ENGINE_ENUM(VibrateIntensity, Slight = 0, Medium = 1, Heavy = 2)

// The system's haptic effects of three strengths.
struct HapticManager {
    static void LightFeedback();
    static void MediumFeedback();
    static void HeavyFeedback();
};

// A tap of the strength set in content, for events to call.
class VibrateComponent : public engine::Component {
    ENGINE_COMPONENT(VibrateComponent)
public:
    ::VibrateIntensity vibrateIntensity = ::VibrateIntensity::Slight;
    void Vibrate();
    static void Reflect(engine::TypeBuilder<VibrateComponent>& t);
};

// The hole's swallow tap: light, whatever the item's level.
class UnitVibrate : public engine::Component {
    ENGINE_COMPONENT(UnitVibrate)
public:
    void Vibrate(::CollectVibrateLevel level);
    static void Reflect(engine::TypeBuilder<UnitVibrate>& t);
};

namespace Merrox::Framework {
// The device's vibrator, driven directly.
struct Vibration {
    static void Vibrate();
    static void Vibrate(long long milliseconds);
    static void Vibrate(const std::vector<long long>& pattern, int repeat);
    static bool HasVibrator() { return true; }
    static void Cancel();
};
}  // namespace Merrox::Framework
