#pragma once
// The remote-configuration service: a fetch that completes on another thread, activation of
// the fetched values, and typed reads of the active values by key.
#include <cstdint>
#include <functional>
#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace platform {

// One value as the service holds it. The reads give nothing when the value is missing or is
// of another kind: a number is not a bool, a string is not a number.
class ConfigValue {
public:
    enum class Kind { Missing, Bool, Number, String, Other };

    ConfigValue() = default;
    static ConfigValue Bool(bool v);
    static ConfigValue Number(double v);
    static ConfigValue Integer(int64_t v);
    static ConfigValue String(std::string v);
    // Anything else (an array, an object, null), kept as its text for messages.
    static ConfigValue Other(std::string text);

    Kind kind() const { return kind_; }
    bool IsMissing() const { return kind_ == Kind::Missing; }
    std::optional<bool> AsBool() const;
    std::optional<double> AsDouble() const;
    // Whole numbers only (3 or 3.0, not 3.5), within 64 bits.
    std::optional<int64_t> AsLong() const;
    std::optional<std::string> AsString() const;
    // The value as written in JSON, for messages.
    std::string Describe() const;

private:
    Kind kind_ = Kind::Missing;
    bool bool_ = false;
    double number_ = 0;
    std::optional<int64_t> integer_;
    std::string text_;
};

enum class FetchStatus { Success, Failure, Cancelled };

struct FetchResult {
    FetchStatus status = FetchStatus::Success;
    std::string error;  // what went wrong, naming the source
};

class IRemoteConfig {
public:
    virtual ~IRemoteConfig() = default;
    // Asks the service for its values; `done` runs when the fetch ends, possibly on another
    // thread. cacheExpirySeconds 0 always asks the service.
    virtual void FetchAsync(double cacheExpirySeconds, std::function<void(FetchResult)> done) = 0;
    // Makes the last fetched values the active ones (does not wait for anything).
    virtual void ActivateAsync() = 0;
    // The active value under `key`.
    virtual ConfigValue GetValue(const std::string& key) const = 0;
    // Where the values come from, for messages.
    virtual std::string SourceName() const = 0;
};

// Desktop: the service is the JSON object in <data dir>/remote_config.json, read on a worker
// thread at each fetch. No file means the service holds no values (the fetch still succeeds);
// a file that is not a JSON object fails the fetch and keeps the values fetched before.
class DesktopRemoteConfig : public IRemoteConfig {
public:
    ~DesktopRemoteConfig() override;
    void FetchAsync(double cacheExpirySeconds, std::function<void(FetchResult)> done) override;
    void ActivateAsync() override;
    ConfigValue GetValue(const std::string& key) const override;
    std::string SourceName() const override;

    // Parses a file's text into values; false (with `error` naming `source`) when it is not a
    // JSON object.
    static bool Parse(const std::string& text, const std::string& source,
                      std::map<std::string, ConfigValue>& out, std::string& error);

    // How long a fetch waits for the file to deliver (a pipe or a stalled mount may never do)
    // before it fails; quitting never waits for it.
    void SetFetchTimeout(double seconds) { fetchTimeout_ = seconds; }
    static constexpr double kFetchTimeoutSeconds = 5;
    static constexpr size_t kMaxFileBytes = 1 << 20;

private:
    std::atomic<bool> stopping_{false};
    std::atomic<double> fetchTimeout_{kFetchTimeoutSeconds};
    mutable std::mutex mutex_;
    std::map<std::string, ConfigValue> fetched_, active_;
    std::string source_;
    std::vector<std::thread> workers_;
};

}  // namespace platform
