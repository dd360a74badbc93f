/*
 * Turns gameplay and content calls into vibrations on the platform's haptics device. The two
 * components go through HapticManager, whose three strengths share one helper that reads the
 * profile's vibration switch. Vibration skips that helper and hands its arguments straight to the
 * device.
 */
#include "audio/Haptics.h"

#include "game/data/Profile.h"
#include "platform/Platform.h"

ENGINE_REGISTER_TYPE(VibrateComponent)
ENGINE_REGISTER_TYPE(UnitVibrate)

namespace {
void Feedback(platform::HapticEffect effect) {
    // The switch is read at each call, so a change in the settings takes effect with the next tap.
    if (Profile::Instance().VibrateOn()) platform::Platform::Haptics().Play(effect);
}
}  // namespace

void HapticManager::LightFeedback() {
    Feedback(platform::HapticEffect::Light);
}
void HapticManager::MediumFeedback() {
    Feedback(platform::HapticEffect::Medium);
}
void HapticManager::HeavyFeedback() {
    Feedback(platform::HapticEffect::Heavy);
}

void VibrateComponent::Reflect(engine::TypeBuilder<VibrateComponent>& t) {
    t.Field("vibrateIntensity", &VibrateComponent::vibrateIntensity).Method("Vibrate", &VibrateComponent::Vibrate);
}

void VibrateComponent::Vibrate() {
    // There is no default case: a value outside the three strengths gives no tap.
    switch (vibrateIntensity) {
        case VibrateIntensity::Slight:
            HapticManager::LightFeedback();
            break;
        case VibrateIntensity::Medium:
            HapticManager::MediumFeedback();
            break;
        case VibrateIntensity::Heavy:
            HapticManager::HeavyFeedback();
            break;
    }
}

void UnitVibrate::Reflect(engine::TypeBuilder<UnitVibrate>& t) {
    t.Method("Vibrate", &UnitVibrate::Vibrate);
}

// The parameter is unnamed because the level plays no part in the result.
void UnitVibrate::Vibrate(::CollectVibrateLevel) {
    HapticManager::LightFeedback();
}

namespace Merrox::Framework {
// No switch is consulted in these four calls, so a caller that should respect the setting has to
// check it first.
void Vibration::Vibrate() {
    platform::Platform::Haptics().Vibrate();
}
void Vibration::Vibrate(long long milliseconds) {
    platform::Platform::Haptics().Vibrate(milliseconds);
}
void Vibration::Vibrate(const std::vector<long long>& pattern, int repeat) {
    platform::Platform::Haptics().Vibrate(pattern, repeat);
}
void Vibration::Cancel() {
    platform::Platform::Haptics().Cancel();
}
}  // namespace Merrox::Framework
