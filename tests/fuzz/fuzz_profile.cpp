// The player's record as stored: any text reads without a crash, and what it reads always
// writes back as a record that reads again unchanged and clean.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "game/data/Profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    const std::string text(reinterpret_cast<const char*>(data), size);
    Profile::UserData d;
    std::string warning;
    if (!Profile::UserData::FromJson(text, d, warning)) return 0;
    const std::string stored = d.ToJson();
    Profile::UserData again;
    std::string again_warning;
    fuzz::Expect(Profile::UserData::FromJson(stored, again, again_warning), "a written record reads back");
    fuzz::Expect(again_warning.empty(), "a written record reads back without a warning");
    fuzz::Expect(again.ToJson() == stored, "a written record is stable");
    return 0;
}
