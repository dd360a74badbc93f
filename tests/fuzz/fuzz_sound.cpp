// Sound recipes: any recipe synthesises within its bounds or fails with a content error.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/JsonText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Both the JSON parse and the recipe may refuse the input with a ContentError, which counts as
    // a pass. Another type of exception is not caught here and ends the run as a failure, as a
    // broken expectation should.
    try {
        auto clip = engine::AudioClip::FromRecipe(engine::ParseJson(text, "Sounds/Fuzz.json"), "Sounds/Fuzz.json",
                                                  "Fuzz");
        fuzz::Expect(clip->samples() > 0, "a clip has samples");
        fuzz::Expect(clip->length() <= 600.0f, "a clip stays within its length bound");
    } catch (const engine::ContentError&) {
    }
    return 0;
}
