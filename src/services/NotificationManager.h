#pragma once
// Local reminder notifications: random reminders at every start, and the boss, super and
// spin-wheel reminders scheduled and cancelled at fixed moments of the game. Each reminder is
// sent under its kind's id, so cancelling by id takes it away. Made in code: the texts and
// times come from assets/NotificationManager.json.
#include <string>
#include <vector>

#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "framework/Singletons/LazySingleton.h"
#include "platform/Notifications.h"

struct NotificationData {
    std::string Title, Text;
    static void Reflect(engine::TypeBuilder<NotificationData>& t);
};

class NotificationDataBuilder {
public:
    explicit NotificationDataBuilder(NotificationData data) : data_(std::move(data)) {}
    // Fires `minutes` from now.
    platform::LocalNotification BuildWithMinutes(int minutes) const;

private:
    NotificationData data_;
};

class AppNotifcationBase : public engine::Component {
public:
    virtual void Init() = 0;
    virtual void SendNotification(const NotificationData& data, int id, int minutes) = 0;
    virtual void RemoveAllNotification() = 0;
    virtual void RemoveSheduleNotification(int ID) = 0;
};

// Through platform::INotifications (on the desktop, lines in <data dir>/notifications.jsonl).
class AndroidAppNotification : public AppNotifcationBase {
    ENGINE_COMPONENT(AndroidAppNotification)
public:
    static constexpr const char* CHANEL_ID = "game_channel";
    void Init() override;
    void SendNotification(const NotificationData& data, int id, int minutes) override;
    void RemoveAllNotification() override;
    void RemoveSheduleNotification(int ID) override;
    void OnEnable() override;
    void OnDisable() override;
};

class iOSAppNotification : public AppNotifcationBase {
    ENGINE_COMPONENT(iOSAppNotification)
public:
    void Init() override {}
    void SendNotification(const NotificationData&, int, int) override {}
    void RemoveAllNotification() override {}
    void RemoveSheduleNotification(int) override {}
};

class NotificationManager : public LazySingleton<NotificationManager> {
    ENGINE_COMPONENT(NotificationManager)
public:
    static constexpr int BOSS = 1001, SUPPER = 1002, SPIN_WHEEL = 1003, RANDOM = 1004;

    std::vector<NotificationData> randomNotifications, spinWheelNotifications, bossNotifications,
        superNotifcations;
    std::vector<int> randomTimes;  // minutes from the start

    engine::Ref<AndroidAppNotification> androidAppNotification;
    engine::Ref<iOSAppNotification> iOsAppNotification;
    engine::Ref<AppNotifcationBase> appNotification;

    void NotifyForRandom();
    void NotifyForLoseBoss();
    void NotifyForSuper();
    void NotifyForSpinWheel(int afterMinutes);
    void FireTestNotification();
    void RemoveNotification(int id);

    static void Reflect(engine::TypeBuilder<NotificationManager>& t);
    void Init() override;
    void Start() override;

private:
    // Cancels `id`, then schedules a random entry of `texts` under it.
    void Reschedule(int id, const std::vector<NotificationData>& texts, int minutes);
};
