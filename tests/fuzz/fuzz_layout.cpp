// Level and battle layouts: any text parses or fails with a content error naming the source.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "game/level/JsonLevel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        JsonLevel level = JsonLevel::Parse(text, "LevelDatas/Fuzz.json");
        (void)JsonLevel::Parse(level.ToJson(), "LevelDatas/Fuzz.json");
    } catch (const engine::ContentError& e) {
        fuzz::Expect(e.file == "LevelDatas/Fuzz.json", "a level's error names its file");
    }
    try {
        (void)JsonBattle::Parse(text, "BattleDatas/Fuzz.json");
    } catch (const engine::ContentError& e) {
        fuzz::Expect(e.file == "BattleDatas/Fuzz.json", "a battle's error names its file");
    }
    return 0;
}
