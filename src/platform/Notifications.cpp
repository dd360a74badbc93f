#include "platform/Notifications.h"

#include <ctime>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "platform/JsonLines.h"

namespace platform {

std::string DesktopNotifications::FilePath() {
    return engine::Paths::DataDir() + "/notifications.jsonl";
}

std::string DesktopNotifications::FormatTime(std::chrono::system_clock::time_point t) {
    const std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm utc{};
    gmtime_r(&tt, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return buf;
}

namespace {
nlohmann::ordered_json Line(const char* event) {
    nlohmann::ordered_json j;
    j["event"] = event;
    j["frame"] = CurrentFrame();
    return j;
}
}  // namespace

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
    auto j = Line("cancelled");
    j["id"] = id;
    j["scheduled"] = nlohmann::ordered_json::array();
    for (const auto& s : scheduled)
        if (s.id == id) j["scheduled"].push_back({{"title", s.notification.Title}, {"fireTime", FormatTime(s.notification.FireTime)}});
    std::erase_if(scheduled, [id](const Scheduled& s) { return s.id == id; });
    AppendJsonLine(FilePath(), j);
}

void DesktopNotifications::CancelAllNotifications() {
    auto j = Line("cancelled all");
    j["scheduled"] = scheduled.size();
    scheduled.clear();
    AppendJsonLine(FilePath(), j);
}

std::string DesktopAppReview::FilePath() {
    return engine::Paths::DataDir() + "/review.jsonl";
}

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
