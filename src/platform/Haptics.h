#pragma once
// The phone's haptics: the haptic-feedback package's three system effects, and the vibrator
// service driven for a time or a pattern.
#include <string>
#include <vector>

namespace platform {

enum class HapticEffect { Light, Medium, Heavy };
const char* ToString(HapticEffect e);

class IHaptics {
public:
    virtual ~IHaptics() = default;
    virtual void Play(HapticEffect effect) = 0;
    // The vibrator: its default pattern, a time, or on/off times with the index to repeat
    // from (-1 for none).
    virtual void Vibrate() = 0;
    virtual void Vibrate(long long milliseconds) = 0;
    virtual void Vibrate(const std::vector<long long>& pattern, int repeat) = 0;
    virtual void Cancel() = 0;
};

// Desktop: there is no motor, so each request is appended as one JSON line to
// <data dir>/haptics.jsonl: {"frame":120,"effect":"light"}, {"frame":130,"vibrate":100}.
class DesktopHaptics : public IHaptics {
public:
    void Play(HapticEffect effect) override;
    void Vibrate() override;
    void Vibrate(long long milliseconds) override;
    void Vibrate(const std::vector<long long>& pattern, int repeat) override;
    void Cancel() override;

    static std::string FilePath();
};

}  // namespace platform
