#pragma once
// The key-value preference store: typed values (string, int, float) kept in one JSON file,
// <data dir>/prefs.json, e.g. {"UserDataKey": "{...}", "isUserclickedDontConsent": 0,
// "volume": 0.5}. Integers are JSON integers; floats always carry a decimal point or exponent.
//
// Durability: Save writes a temporary file beside the record, flushes and syncs it, renames
// it over the record and syncs the directory, so a crash at any moment leaves either the old
// or the new record. A record that cannot be read or parsed gives first-run (empty) values;
// the bad file is moved aside as prefs.json.bad-<UTC time> and nothing is written under the
// record's name until the next Save.
//
// Values live in memory until Save; a world's store also saves unsaved changes when the world
// is destroyed (as the game quitting does). Tests point Paths::SetDataDir at a temporary
// directory before the store is first used.
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "engine/core/World.h"

namespace engine {

class PrefsStore : public WorldSystem {
public:
    using Value = std::variant<std::string, int, float>;

    // Reads <data dir>/prefs.json (see above for a bad record).
    explicit PrefsStore(World& world);
    ~PrefsStore() override;

    void Set(const std::string& key, Value value);
    // nullopt when the key is absent.
    std::optional<Value> Get(const std::string& key) const;
    bool Has(const std::string& key) const;
    void Delete(const std::string& key);
    void DeleteAll();

    // Writes the whole record durably now. False (with an error in the log) when it could not
    // be written; the previous record is then untouched.
    bool Save();
    bool dirty() const;

    const std::string& filePath() const { return path_; }
    // Where an unreadable record found at start-up was moved ("" when there was none).
    const std::string& setAsidePath() const { return setAside_; }

    // Tests: the next Save stops once the temporary file is complete, before the rename, as
    // if the process died there: it returns false, and this store writes nothing ever after
    // (not even at shutdown).
    void InterruptNextSaveBeforeRename() { interruptBeforeRename_ = true; }

    void OnWorldShutdown() override;

private:
    void Load();
    std::string Serialise() const;

    mutable std::mutex mutex_;
    std::string path_;
    std::map<std::string, Value> values_;
    std::string setAside_;
    bool dirty_ = false;
    bool interruptBeforeRename_ = false;
    bool stopped_ = false;
};

// The static facade over the current world's store. A Get of a key holding another type
// returns the default.
class PlayerPrefs {
public:
    static void SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetInt(const std::string& key, int value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    // A non-finite value is refused (logged): JSON cannot hold it.
    static void SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes to disk at once (durably).
    static void Save();
};

}  // namespace engine
