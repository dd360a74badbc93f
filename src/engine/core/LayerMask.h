#pragma once
// Layer names (0-31) and masks. Names come from the physics settings asset.
#include <cstdint>
#include <initializer_list>
#include <string>

namespace engine {

class LayerMask {
public:
    // -1 when no layer has that name.
    static int NameToLayer(const std::string& name);
    static std::string LayerToName(int layer);
    static void SetLayerName(int layer, const std::string& name);
    static uint32_t GetMask(std::initializer_list<const char*> names);
    static constexpr uint32_t Everything = 0xFFFFFFFFu;
    static constexpr uint32_t Bit(int layer) { return 1u << layer; }
};

}  // namespace engine
