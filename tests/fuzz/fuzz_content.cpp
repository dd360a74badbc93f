// Prefabs and config assets as content files: any text builds, or fails with a content error
// naming the file; nothing else escapes.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "engine/content/JsonText.h"
#include "engine/content/Prefab.h"
#include "engine/content/Resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    fuzz::Quiet();
    engine::Paths::SetAssetsDir((fuzz::Scratch() / "assets").string());
    engine::Paths::SetDataDir((fuzz::Scratch() / "data").string());
    const fs::path file = fuzz::Scratch() / "assets" / "Fuzz" / "Input.json";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                static_cast<std::streamsize>(size));
    engine::World world;
    // As a config asset.
    try {
        (void)engine::Resources::LoadAsset("Fuzz/Input");
    } catch (const engine::ContentError& e) {
        fuzz::Expect(!e.file.empty(), "an asset's error names a file");
    }
    // As a prefab, built into the world.
    try {
        (void)engine::Prefab::Load("Fuzz/Input");
    } catch (const engine::ContentError& e) {
        fuzz::Expect(!e.file.empty(), "a prefab's error names a file");
    }
    engine::Resources::ClearCache();
    return 0;
}
