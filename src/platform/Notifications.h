#pragma once
// Local notifications: channels, scheduling by id, cancelling, and the permission to post.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct LocalNotification {
    std::string Title, Text;
    std::chrono::system_clock::time_point FireTime{};
};

struct NotificationChannel {
    std::string Id, Name, Description;
    int Importance = 3;  // default
};

class INotifications {
public:
    virtual ~INotifications() = default;
    virtual bool HasPermission(const std::string& permission) const = 0;
    virtual void RequestPermission(const std::string& permission) = 0;
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    // Schedules `n` on `channel` under `id`; several may share an id (the random reminders do),
    // and cancelling the id takes them all.
    virtual void SendNotification(const LocalNotification& n, const std::string& channel, int id) = 0;
    // Cancels the displayed and the scheduled notification with that id.
    virtual void CancelNotification(int id) = 0;
    virtual void CancelAllNotifications() = 0;

    // A notification arrived while the game runs: id, title, body, channel.
    std::function<void(int, const std::string&, const std::string&, const std::string&)> OnNotificationReceived;
};

// Desktop: nothing pops up; every step is one JSON line in <data dir>/notifications.jsonl:
//   {"event":"scheduled","id":1002,"channel":"game_channel","title":..,"text":..,"fireTime":"2026-12-26T01:15:00Z"}
//   {"event":"cancelled","id":1002,"scheduled":[{"title":..,"fireTime":..}]}   (what that cancel took away)
//   {"event":"cancelled all","scheduled":3}
class DesktopNotifications : public INotifications {
public:
    bool HasPermission(const std::string&) const override { return permissionGranted; }
    void RequestPermission(const std::string& permission) override;
    void RegisterChannel(const NotificationChannel& channel) override;
    void SendNotification(const LocalNotification& n, const std::string& channel, int id) override;
    void CancelNotification(int id) override;
    void CancelAllNotifications() override;

    static std::string FilePath();
    // ISO 8601 in UTC, to the second.
    static std::string FormatTime(std::chrono::system_clock::time_point t);

    bool permissionGranted = false;
    // What an earlier run left scheduled and not yet fired, read back from the file on first
    // use, so a start's "cancel all" takes those away too.
    void LoadPending();
    struct Scheduled {
        int id;
        std::string channel;
        LocalNotification notification;
    };
    std::vector<Scheduled> scheduled;  // pending, not yet cancelled

private:
    bool loaded_ = false;
};

// The store's in-app review: a review flow is requested, then launched with what came back.
class IAppReview {
public:
    virtual ~IAppReview() = default;
    // `done` gets a review-info token, or an error (token empty).
    virtual void RequestReviewFlow(std::function<void(const std::string& info, const std::string& error)> done) = 0;
    virtual void LaunchReviewFlow(const std::string& info, std::function<void()> done) = 0;
};

// Desktop: no store; each request and launch is logged and appended to <data dir>/review.jsonl.
class DesktopAppReview : public IAppReview {
public:
    void RequestReviewFlow(std::function<void(const std::string&, const std::string&)> done) override;
    void LaunchReviewFlow(const std::string& info, std::function<void()> done) override;
    static std::string FilePath();
    int requests = 0;
};

}  // namespace platform
