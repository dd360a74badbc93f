/*
 * Reads one string or int from the current world's preferences and logs the outcome. Both getters
 * take the same path: test for a world, read, log, return. A std::exception on the way becomes an
 * error log and the default value instead of reaching the caller.
 */
#include "game/data/PlayerPrefsNative.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"

namespace Norvik::Utils {

namespace {
// The errors' second line stands where a stack trace would be; we name the call instead.
std::string ErrorText(const char* method, const std::string& key, const std::exception& e) {
    // For GetInt the first line reads "PlayerPrefsNative GetInt is error: " followed by the
    // exception's text.
    return std::string("PlayerPrefsNative ") + method + " is error: " + e.what() +
           "\n  at Norvik.Utils.PlayerPrefsNative." + method + "(\"" + key + "\")";
}
}  // namespace

std::string PlayerPrefsNative::GetString(const std::string& key, const std::string& valueDefault) {
    try {
        if (!engine::World::Current()) {
            engine::Debug::Log("remainMemory nullllll");
            return valueDefault;
        }
        // Building the log line is inside the try too, so an exception there also yields the
        // default.
        std::string result = engine::PlayerPrefs::GetString(key, valueDefault);
        engine::Debug::Log("SharePref " + key + " : " + result);
        return result;
    } catch (const std::exception& e) {
        engine::Debug::LogError(ErrorText("GetString", key, e));
        return valueDefault;
    }
}

int PlayerPrefsNative::GetInt(const std::string& key, int valueDefault) {
    try {
        // Tested before the read, as in GetString.
        if (!engine::World::Current()) {
            engine::Debug::Log("remainMemory nullllll");
            return valueDefault;
        }
        int result = engine::PlayerPrefs::GetInt(key, valueDefault);
        engine::Debug::Log("SharePref " + key + " : " + std::to_string(result));
        return result;
    } catch (const std::exception& e) {
        engine::Debug::LogError(ErrorText("GetInt", key, e));
        return valueDefault;
    }
}

}  // namespace Norvik::Utils
