// The remote configuration file: any text parses or fails with an error naming the file.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "FuzzSupport.h"
#include "platform/RemoteConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, platform::ConfigValue> values;
    std::string error;
    if (!platform::DesktopRemoteConfig::Parse(text, "remote_config.json", values, error)) {
        fuzz::Expect(error.find("remote_config.json") != std::string::npos, "the error names the file");
        fuzz::Expect(error.size() < 4096, "the error is short");
        return 0;
    }
    for (auto& [k, v] : values) (void)v.Describe();
    return 0;
}
