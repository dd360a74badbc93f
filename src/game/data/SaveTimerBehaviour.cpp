/*
 * Rebuilds a countdown from the preference store in Awake and writes it back in OnDisable.
 * LoadTimer creates the timer from the stored seconds, or from the full duration, and takes off
 * the time away; RunTick then starts the Tick routine, which lowers it second by second. The end
 * arrives through OnTimerEnd, whose stored flag limits OnTimeComplete to one raise per countdown.
 * The stored started flag lets Awake resume without another StartTime.
 */
#include "game/data/SaveTimerBehaviour.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"

std::function<int64_t()> SaveTimerBehaviour::NowSeconds = &SaveTimerBehaviour::RealNowSeconds;

namespace {
// The initialiser runs for its side effect: it registers the reset that puts the real clock back
// after a replacement.
const bool kResetRegistered = [] {
    engine::StaticResets::Register([] { SaveTimerBehaviour::NowSeconds = &SaveTimerBehaviour::RealNowSeconds; });
    return true;
}();

// Seconds from 0001-01-01 to 1970-01-01.
constexpr int64_t kEpochFromYearOne = 62135596800LL;

// The whole text must be one number: an empty string, trailing characters or a value beyond 64
// bits give nullopt, and LoadTimer then takes no time off.
std::optional<int64_t> ParseInt64(const std::string& s) {
    int64_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}
}  // namespace

int64_t SaveTimerBehaviour::RealNowSeconds() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    std::tm utc{};
#ifdef _WIN32
    localtime_s(&local, &now);
    gmtime_s(&utc, &now);
#else
    localtime_r(&now, &local);
    gmtime_r(&now, &utc);
#endif
    // The local offset, the way the local clock reads, daylight saving included.
    utc.tm_isdst = local.tm_isdst;
    // mktime reads both field sets as local time, so their difference is the zone offset: at
    // UTC+2, 14:00 less 12:00 gives 7200 seconds.
    const int64_t offset = static_cast<int64_t>(std::difftime(std::mktime(&local), std::mktime(&utc)));
    return static_cast<int64_t>(now) + offset + kEpochFromYearOne;
}

void SaveTimerBehaviour::Reflect(engine::TypeBuilder<SaveTimerBehaviour>& t) {
    t.Field("secondDuration", &SaveTimerBehaviour::secondDuration)
        .Field("saveId", &SaveTimerBehaviour::saveId)
        .Field("updateTimeOutGame", &SaveTimerBehaviour::updateTimeOutGame)
        .Field("OnTimeComplete", &SaveTimerBehaviour::OnTimeComplete)
        .Field("OnTick", &SaveTimerBehaviour::OnTick)
        .Method("StartTime", &SaveTimerBehaviour::StartTime)
        .Method("RestTimer", &SaveTimerBehaviour::RestTimer);
}

bool SaveTimerBehaviour::isTriggedComplete() const { return engine::PlayerPrefs::GetInt(completeID(), 0) == 1; }
void SaveTimerBehaviour::setTriggedComplete(bool v) { engine::PlayerPrefs::SetInt(completeID(), v ? 1 : 0); }
bool SaveTimerBehaviour::isStarted() const { return engine::PlayerPrefs::GetInt(startedID(), 0) == 1; }
void SaveTimerBehaviour::setStarted(bool v) { engine::PlayerPrefs::SetInt(startedID(), v ? 1 : 0); }

void SaveTimerBehaviour::Awake() {
    // An unnamed timer still needs keys of its own.
    if (saveId.empty()) saveId = "SaveTimer_" + gameObject()->name;
    // Needs saveId settled, since each key is built from it.
    LoadTimer();
    if (isStarted()) RunTick();
}

void SaveTimerBehaviour::LoadTimer() {
    const float remaining = engine::PlayerPrefs::HasKey(saveId) ? engine::PlayerPrefs::GetFloat(saveId)
                                                                : static_cast<float>(secondDuration);
    timer = Tavo::Timer::Create(remaining);
    // Listening starts before the time away is taken off, so a countdown that ran out meanwhile
    // still reaches OnTimerEnd. With 100 seconds stored and 40 away, 60 remain.
    timer->OnEnd.AddListener(this, &SaveTimerBehaviour::OnTimerEnd);
    if (updateTimeOutGame && engine::PlayerPrefs::HasKey(saveLastTimeID())) {
        if (auto last = ParseInt64(engine::PlayerPrefs::GetString(saveLastTimeID()))) {
            const int64_t elapsed = NowSeconds() - *last;
            // A clock moved back gives nothing (and takes nothing).
            if (elapsed > 0) timer->Tick(static_cast<float>(elapsed));
        }
    }
    engine::Debug::Log("LoadTimeWith remaining Time: " + std::to_string(remaining));
}

void SaveTimerBehaviour::StartTime() { RunTick(); }

// With the keys deleted, LoadTimer falls back to secondDuration and finds no time away, and
// OnTimeComplete can be raised again. The deletions must therefore come before LoadTimer.
void SaveTimerBehaviour::RestTimer() {
    if (timer) timer->OnEnd.RemoveListener(this, &SaveTimerBehaviour::OnTimerEnd);
    timer.reset();
    engine::PlayerPrefs::DeleteKey(saveId);
    engine::PlayerPrefs::DeleteKey(saveLastTimeID());
    engine::PlayerPrefs::DeleteKey(completeID());
    LoadTimer();
    RunTick();
}

void SaveTimerBehaviour::RunTick() {
    // Two routines on one timer would take off two seconds per second, so the earlier one is
    // stopped first.
    if (ticking_) StopCoroutine(tickRoutine_);
    ticking_ = true;
    tickRoutine_ = StartCoroutine(Tick());
    if (!isStarted()) setStarted(true);
}

engine::Routine SaveTimerBehaviour::Tick() {
    if (!timer || timer->RemainingTime == 0) co_return;
    // Raised before the first wait, so listeners get the starting value at once. Rounding is to
    // the nearest second: 59.6 is shown as 0:1:0.
    OnTick.Invoke(GetFormatTime(static_cast<int>(std::nearbyint(timer->RemainingTime))));
    for (;;) {
        co_await engine::Wait(1);
        // Checked again because the public timer field may have been cleared during the wait.
        if (!timer) co_return;
        timer->Tick(1);
        OnTick.Invoke(GetFormatTime(static_cast<int>(std::nearbyint(timer->RemainingTime))));
    }
}

void SaveTimerBehaviour::OnTimerEnd() {
    if (isTriggedComplete()) return;
    // Set before the listeners run: one that calls RestTimer deletes the flag, and setting it
    // afterwards would mark the new countdown as complete.
    setTriggedComplete(true);
    OnTimeComplete.Invoke();
}

void SaveTimerBehaviour::OnDisable() {
    ticking_ = false;  // a disabled component's routines stop
    if (timer) engine::PlayerPrefs::SetFloat(saveId, timer->RemainingTime);
    // Belongs with the seconds stored above: LoadTimer subtracts the time since this moment from
    // them.
    if (updateTimeOutGame) engine::PlayerPrefs::SetString(saveLastTimeID(), std::to_string(NowSeconds()));
}

// 3725 seconds give 1:2:5; negative input gives 0:0:0.
std::string SaveTimerBehaviour::GetFormatTime(int seconds) {
    if (seconds < 0) seconds = 0;
    const int h = (seconds / 3600) % 24;
    const int m = (seconds / 60) % 60;
    const int s = seconds % 60;
    return std::to_string(h) + ":" + std::to_string(m) + ":" + std::to_string(s);
}

ENGINE_REGISTER_TYPE(SaveTimerBehaviour)
