/*
 * Records every notification and store review call as a JSON line in the data directory, since the
 * desktop shows neither. The notification file is also the memory between runs: the first schedule
 * or cancel replays it into the pending list, then the list changes, then a new line is appended.
 * That order matters, because a line appended before the replay would be read back and counted
 * twice. The review calls keep only a counter and answer their callbacks before they return.
 */
#include "platform/Notifications.h"

#include <ctime>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "platform/JsonLines.h"

namespace platform {

std::string DesktopNotifications::FilePath() {
    return engine::Paths::DataDir() + "/notifications.jsonl";
}

// Goes through UTC, so the text does not depend on the machine's time zone, and ParseTime can read
// it back. The result has 20 characters, as in 2026-12-26T01:15:00Z, which fits the buffer.
std::string DesktopNotifications::FormatTime(std::chrono::system_clock::time_point t) {
    const std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm utc{};
    gmtime_r(&tt, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return buf;
}

namespace {
// The reverse of FormatTime; `out` is left alone on failure.
bool ParseTime(const std::string& iso, std::chrono::system_clock::time_point& out) {
    std::tm tm{};
    const char* end = strptime(iso.c_str(), "%Y-%m-%dT%H:%M:%SZ", &tm);
    // strptime stops at the first character it did not use, so text left after the Z also makes
    // the time invalid.
    if (!end || *end) return false;
    // timegm reads the fields as UTC; mktime would shift them by the local zone.
    out = std::chrono::system_clock::from_time_t(timegm(&tm));
    return true;
}

// The ordered JSON type keeps insertion order, so these lines begin with the event and the frame.
nlohmann::ordered_json Line(const char* event) {
    nlohmann::ordered_json j;
    j["event"] = event;
    j["frame"] = CurrentFrame();
    return j;
}
}  // namespace

// Rebuilds the pending list by replaying the file from the top. It runs once per object, and a
// file that cannot be opened leaves the list empty.
void DesktopNotifications::LoadPending() {
    if (loaded_) return;
    loaded_ = true;
    std::ifstream in(FilePath());
    const auto now = std::chrono::system_clock::now();
    for (std::string line; std::getline(in, line);) {
        // A torn or foreign line is skipped: the record is a log, not the game's save.
        const auto j = nlohmann::json::parse(line, nullptr, false);
        // With exceptions turned off, a line that fails to parse gives a discarded value, which is
        // not an object.
        if (!j.is_object() || !j.contains("event") || !j["event"].is_string()) continue;
        const std::string event = j["event"];
        // Order counts here: a cancel takes away only what was scheduled above it. Lines that
        // schedule 7, cancel 7 and schedule 7 again leave one entry. Permission and channel lines
        // match no branch.
        if (event == "cancelled all") {
            scheduled.clear();
        } else if (event == "cancelled" && j.contains("id") && j["id"].is_number_integer()) {
            const int id = j["id"];
            std::erase_if(scheduled, [id](const Scheduled& s) { return s.id == id; });
        } else if (event == "scheduled" && j.contains("id") && j["id"].is_number_integer()) {
            // The fire time starts empty and ParseTime fills it in place; an entry whose time is
            // unreadable or already past is dropped.
            Scheduled s{j["id"].get<int>(), j.value("channel", ""), {j.value("title", ""), j.value("text", ""), {}}};
            if (ParseTime(j.value("fireTime", ""), s.notification.FireTime) && s.notification.FireTime > now)
                scheduled.push_back(std::move(s));
        }
    }
}

void DesktopNotifications::RequestPermission(const std::string& permission) {
    // A desktop has nobody to ask: the request is granted.
    permissionGranted = true;
    auto j = Line("permission");
    j["permission"] = permission;
    j["granted"] = true;
    AppendJsonLine(FilePath(), j);
}

void DesktopNotifications::RegisterChannel(const NotificationChannel& c) {
    auto j = Line("channel");
    j["id"] = c.Id;
    j["name"] = c.Name;
    j["description"] = c.Description;
    j["importance"] = c.Importance;
    AppendJsonLine(FilePath(), j);
}

void DesktopNotifications::SendNotification(const LocalNotification& n, const std::string& channel, int id) {
    LoadPending();
    scheduled.push_back({id, channel, n});
    auto j = Line("scheduled");
    j["id"] = id;
    j["channel"] = channel;
    j["title"] = n.Title;
    j["text"] = n.Text;
    j["fireTime"] = FormatTime(n.FireTime);
    AppendJsonLine(FilePath(), j);
}

void DesktopNotifications::CancelNotification(int id) {
    LoadPending();
    auto j = Line("cancelled");
    j["id"] = id;
    // Made an array up front, so a cancel that matches nothing still writes an empty list.
    j["scheduled"] = nlohmann::ordered_json::array();
    for (const auto& s : scheduled)
        if (s.id == id) j["scheduled"].push_back({{"title", s.notification.Title}, {"fireTime", FormatTime(s.notification.FireTime)}});
    // Erased only after the loop above has copied the titles and times into the line.
    std::erase_if(scheduled, [id](const Scheduled& s) { return s.id == id; });
    AppendJsonLine(FilePath(), j);
}

void DesktopNotifications::CancelAllNotifications() {
    LoadPending();
    auto j = Line("cancelled all");
    // The count must be taken before the list is cleared.
    j["scheduled"] = scheduled.size();
    scheduled.clear();
    AppendJsonLine(FilePath(), j);
}

std::string DesktopAppReview::FilePath() {
    return engine::Paths::DataDir() + "/review.jsonl";
}

// The first call on an object gives the token desktop-review-1, the second desktop-review-2.
// `done` runs on the caller's stack, after the line is appended, with an empty error.
void DesktopAppReview::RequestReviewFlow(std::function<void(const std::string&, const std::string&)> done) {
    ++requests;
    const std::string info = "desktop-review-" + std::to_string(requests);
    engine::Debug::Log("Store review requested (" + info + ")");
    nlohmann::ordered_json j;
    j["event"] = "requested";
    j["frame"] = CurrentFrame();
    j["info"] = info;
    AppendJsonLine(FilePath(), j);
    if (done) done(info, "");
}

// The token is only written down, not compared with the ones RequestReviewFlow handed out.
void DesktopAppReview::LaunchReviewFlow(const std::string& info, std::function<void()> done) {
    engine::Debug::Log("Store review launched (" + info + "): the desktop has no store to rate in");
    nlohmann::ordered_json j;
    j["event"] = "launched";
    j["frame"] = CurrentFrame();
    j["info"] = info;
    AppendJsonLine(FilePath(), j);
    if (done) done();
}

}  // namespace platform
