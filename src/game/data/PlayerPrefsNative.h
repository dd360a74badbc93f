#pragma once
// Read-only bridge to the platform's own preference store, where the consent SDK keeps its
// strings. On the desktop the consent dialog writes them into our preference store, so the
// bridge reads that (the current world's store).
#include <string>

namespace Norvik::Utils {

class PlayerPrefsNative {
public:
    // The value under `key`, or `valueDefault` when there is none, no store is reachable
    // (logged "remainMemory nullllll"), or the read fails (logged as an error). A read that
    // succeeds logs "SharePref <key> : <value>".
    static std::string GetString(const std::string& key, const std::string& valueDefault);
    static int GetInt(const std::string& key, int valueDefault);
};

}  // namespace Norvik::Utils
