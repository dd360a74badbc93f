#pragma once
// A line on the loading screens that cycles through its entries, one every typingDuration
// seconds, from the first again each time it is shown.
#include <string>
#include <vector>

#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class Text;
}

class LoadingText : public engine::Component {
    ENGINE_COMPONENT(LoadingText)
public:
    engine::Ref<engine::Text> mText;
    float typingDuration = 0.1f;  // seconds per entry
    std::vector<std::string> loopContents;

    void OnEnable() override;
    static void Reflect(engine::TypeBuilder<LoadingText>& t);

private:
    engine::Routine Loop();
};
