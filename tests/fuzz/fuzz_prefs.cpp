// The preference store's file: any content loads (bad keys refused, a bad file kept aside),
// and what it saves always loads again with nothing refused.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "engine/prefs/PlayerPrefs.h"

namespace {
namespace fs = std::filesystem;
// Counts names that begin with "prefs.json.bad-": rfind from position 0 can match only at the
// start, so "prefs.json" itself adds 0.
int SetAsideFiles(const fs::path& dir) {
    int n = 0;
    for (auto& e : fs::directory_iterator(dir)) n += e.path().filename().string().rfind("prefs.json.bad-", 0) == 0;
    return n;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    const fs::path dir = fuzz::Scratch() / "data";
    // Clears what the previous input left behind, since the count at the end must cover this input
    // alone.
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "prefs.json", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    engine::Paths::SetDataDir(dir.string());
    {
        engine::World world;
        engine::PlayerPrefs::SetInt("fuzz", 1);
        engine::PlayerPrefs::Save();
    }
    fuzz::Expect(fs::exists(dir / "prefs.json"), "the store saves");
    // The fuzzed content may rightly have been set aside by the first load. Removing everything
    // but the saved file means that whatever the last check counts came from loading that file
    // again.
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename() != "prefs.json") fs::remove(e.path());
    {
        engine::World world;
        fuzz::Expect(engine::PlayerPrefs::GetInt("fuzz") == 1, "a saved key loads again");
    }
    fuzz::Expect(SetAsideFiles(dir) == 0, "a saved file loads again with nothing refused");
    return 0;
}
