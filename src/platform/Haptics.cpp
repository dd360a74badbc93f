/*
 * Turns each haptic request into one JSON record, made of the current frame and a key naming the
 * kind of request, and appends it to a file in the data directory.
 */
#include "platform/Haptics.h"

#include "engine/core/Paths.h"
#include "platform/JsonLines.h"

namespace platform {

const char* ToString(HapticEffect e) {
    switch (e) {
        case HapticEffect::Light:
            return "light";
        case HapticEffect::Medium:
            return "medium";
        case HapticEffect::Heavy:
            return "heavy";
    }
    return "";
}

std::string DesktopHaptics::FilePath() {
    return engine::Paths::DataDir() + "/haptics.jsonl";
}

namespace {
void Record(const char* key, nlohmann::ordered_json value) {
    nlohmann::ordered_json line;
    // Set first because ordered_json keeps insertion order, so each line begins with the frame.
    line["frame"] = CurrentFrame();
    line[key] = std::move(value);
    AppendJsonLine(DesktopHaptics::FilePath(), line);
}
}  // namespace

void DesktopHaptics::Play(HapticEffect effect) {
    Record("effect", ToString(effect));
}
void DesktopHaptics::Vibrate() {
    Record("vibrate", "default");
}
void DesktopHaptics::Vibrate(long long milliseconds) {
    Record("vibrate", milliseconds);
}
void DesktopHaptics::Vibrate(const std::vector<long long>& pattern, int repeat) {
    // Pairs that start with a string become an object, such as {"pattern":[0,100],"repeat":-1}.
    Record("vibrate", {{"pattern", pattern}, {"repeat", repeat}});
}
void DesktopHaptics::Cancel() {
    Record("cancel", true);
}

}  // namespace platform
