/*
 * Keeps one process-wide table of 32 layer names and turns names into indices and bit masks. An
 * empty entry means the layer has no name.
 */
#include "engine/core/LayerMask.h"

#include <array>
#include <stdexcept>

#include "engine/core/World.h"

namespace engine {

namespace {
std::array<std::string, 32> defaults() {
    std::array<std::string, 32> n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
}
std::array<std::string, 32>& Names() {
    static std::array<std::string, 32> names = [] {
        // Registered once, on first use of the table; the callback puts the built-in names back
        // and drops whatever SetLayerName stored.
        StaticResets::Register([] { Names() = defaults(); });
        return defaults();
    }();
    return names;
}
}  // namespace

int LayerMask::NameToLayer(const std::string& name) {
    auto& n = Names();
    for (int i = 0; i < 32; ++i)
        if (!n[i].empty() && n[i] == name) return i;
    return -1;
}
std::string LayerMask::LayerToName(int layer) { return layer >= 0 && layer < 32 ? Names()[layer] : std::string(); }
void LayerMask::SetLayerName(int layer, const std::string& name) {
    if (layer < 0 || layer > 31) throw std::out_of_range("layer " + std::to_string(layer) + " is outside 0..31");
    Names()[layer] = name;
}
uint32_t LayerMask::GetMask(std::initializer_list<const char*> names) {
    uint32_t m = 0;
    for (const char* s : names) {
        int l = NameToLayer(s);
        // Unknown names add no bit: with the default table, "Water", "UI" and an unknown name give
        // 1<<4 | 1<<5 = 0x30.
        if (l >= 0) m |= 1u << l;
    }
    return m;
}

}  // namespace engine
