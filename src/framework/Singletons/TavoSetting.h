#pragma once
// The framework's own settings (assets/TavoSetting.json).
#include <string>

#include "framework/Singletons/ResourceConfig.h"

namespace Tavo {

class TavoSetting : public Utils::ResourceConfig<TavoSetting> {
    ENGINE_ASSET(TavoSetting)
public:
    static constexpr const char* FullTypeName = "Tavo.TavoSetting";
    static constexpr Utils::ConfigPathAttribute ConfigPath{"assets/TavoSetting.json"};

    // Seconds a debug text stays on screen.
    float DebugTextDuration() const { return debugTextDuration; }
    // Resource path of the world-space text template used for debug texts.
    const std::string& DebugText() const { return debugText; }

    static void Reflect(engine::TypeBuilder<TavoSetting>& t) {
        t.Field("debugTextDuration", &TavoSetting::debugTextDuration)
            .Field("debugText", &TavoSetting::debugText);
    }

private:
    float debugTextDuration = 3;
    std::string debugText;
};

}  // namespace Tavo
