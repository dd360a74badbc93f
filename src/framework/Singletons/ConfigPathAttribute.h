#pragma once
// Where a config asset is kept among the project's files; documentation for content tools.
// Nothing at run time reads it: assets are found by class name.
//   static constexpr Tavo::Utils::ConfigPathAttribute ConfigPath{"assets"};

namespace Tavo::Utils {

struct ConfigPathAttribute {
    constexpr explicit ConfigPathAttribute(const char* path) : Path(path) {}
    const char* Path;
};

}  // namespace Tavo::Utils
