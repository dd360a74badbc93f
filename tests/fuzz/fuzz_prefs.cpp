// The preference store's file: any content loads (bad keys refused, a bad file kept aside),
// and what it saves always loads again with nothing refused.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "engine/prefs/PlayerPrefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    fuzz::Quiet();
    const fs::path dir = fuzz::Scratch() / "data";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "prefs.json", std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                             static_cast<std::streamsize>(size));
    engine::Paths::SetDataDir(dir.string());
    std::string saved;
    {
        engine::World world;
        auto& store = world.System<engine::PrefsStore>();
        store.Set("fuzz", 1);
        fuzz::Expect(store.Save(), "the store saves");
        std::ifstream in(dir / "prefs.json", std::ios::binary);
        saved.assign(std::istreambuf_iterator<char>(in), {});
    }
    for (auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
    std::ofstream(dir / "prefs.json", std::ios::binary) << saved;
    {
        engine::World world;
        auto& store = world.System<engine::PrefsStore>();
        fuzz::Expect(store.setAsidePath().empty(), "a saved file loads again with nothing refused");
        fuzz::Expect(store.Has("fuzz"), "a saved key loads again");
    }
    return 0;
}
