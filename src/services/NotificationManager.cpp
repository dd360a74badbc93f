/*
 * Schedules the game's local reminders and cancels them by id. NotificationManager chooses texts
 * and delays and passes them through appNotification, which points at the Android component; that
 * component turns a delay into a clock time and hands the result to the platform service. Init has
 * to run before Start, because it loads the texts and adds the component Start relies on. The
 * boss, super and spin-wheel calls first cancel the pending reminder of their kind, so a repeated
 * call moves the reminder instead of adding another.
 */
#include "services/NotificationManager.h"

#include "engine/content/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "platform/Platform.h"

namespace {
constexpr const char* PostPermission = "android.permission.POST_NOTIFICATIONS";
// Three hours, shared by the boss and super reminders: a boss lost at 14:00 brings its reminder at
// 17:00. The spin wheel's delay comes from the caller.
constexpr int ReminderMinutes = 180;
}  // namespace

void NotificationData::Reflect(engine::TypeBuilder<NotificationData>& t) {
    t.Field("Title", &NotificationData::Title).Field("Text", &NotificationData::Text);
}

// The clock is read here and not when the builder is made, so the delay counts from this call.
platform::LocalNotification NotificationDataBuilder::BuildWithMinutes(int minutes) const {
    return {data_.Title, data_.Text, std::chrono::system_clock::now() + std::chrono::minutes(minutes)};
}

// ---------------------------------------------------------------------------- the service
void AndroidAppNotification::Init() {
    auto& n = platform::Platform::Notifications();
    // The answer is not waited for; the channel is registered whether or not the permission is
    // held.
    if (!n.HasPermission(PostPermission)) n.RequestPermission(PostPermission);
    // Sends name this same CHANEL_ID, so the channel has to be registered before the first of
    // them.
    n.RegisterChannel({CHANEL_ID, "Default Channel", "Generic notifications", 3});
}

void AndroidAppNotification::SendNotification(const NotificationData& data, int id, int minutes) {
    platform::Platform::Notifications().SendNotification(NotificationDataBuilder(data).BuildWithMinutes(minutes),
                                                         CHANEL_ID, id);
}

void AndroidAppNotification::RemoveAllNotification() {
    platform::Platform::Notifications().CancelAllNotifications();
}

void AndroidAppNotification::RemoveSheduleNotification(int ID) {
    platform::Platform::Notifications().CancelNotification(ID);
}

void AndroidAppNotification::OnEnable() {
    // Assigning replaces an earlier handler. The lambda captures nothing, so it does not depend on
    // this component staying alive.
    platform::Platform::Notifications().OnNotificationReceived = [](int id, const std::string& title,
                                                                    const std::string& body, const std::string& channel) {
        engine::Debug::Log("Notification received : " + std::to_string(id) + "\n" + "\n Notification received: " +
                           "\n .Title: " + title + "\n .Body: " + body + "\n .Channel: " + channel);
    };
}

void AndroidAppNotification::OnDisable() {
    if (auto* n = &platform::Platform::Notifications()) n->OnNotificationReceived = nullptr;
}

// ---------------------------------------------------------------------------- manager
void NotificationManager::Reflect(engine::TypeBuilder<NotificationManager>& t) {
    t.Field("randomNotifications", &NotificationManager::randomNotifications)
        .Field("spinWheelNotifications", &NotificationManager::spinWheelNotifications)
        .Field("bossNotifications", &NotificationManager::bossNotifications)
        .Field("superNotifcations", &NotificationManager::superNotifcations)
        .Field("randomTimes", &NotificationManager::randomTimes);
}

void NotificationManager::Init() {
    LazySingleton<NotificationManager>::Init();
    // An object that already carries random texts keeps them; otherwise the asset is read straight
    // into this object through its reflected fields.
    if (randomNotifications.empty() && engine::Resources::Exists("NotificationManager")) {
        engine::ReadContext ctx;
        ctx.file = engine::Resources::FilePath("NotificationManager");
        const engine::TypeInfo& info = engine::TypeRegistry::Get("NotificationManager");
        info.ReadFields(info.fromObject(this), engine::Resources::ReadJson("NotificationManager"), ctx);
    }
    androidAppNotification = gameObject()->AddComponent<AndroidAppNotification>();
    iOsAppNotification = gameObject()->AddComponent<iOSAppNotification>();
    appNotification = androidAppNotification.get();
}

void NotificationManager::Start() {
    appNotification = androidAppNotification.get();
    appNotification->Init();
    // Has to come before NotifyForRandom, or it would wipe the reminders just scheduled. Pending
    // boss, super and spin-wheel reminders go too, until their own Notify methods are called
    // again.
    appNotification->RemoveAllNotification();
    NotifyForRandom();
}

void NotificationManager::Reschedule(int id, const std::vector<NotificationData>& texts, int minutes) {
    // Cancelled before the check for texts, so a kind without texts still loses its pending
    // reminder.
    RemoveNotification(id);
    if (texts.empty() || !appNotification) return;
    // The index relies on Range leaving out its upper bound: three texts give 0, 1 or 2.
    appNotification->SendNotification(texts[engine::Random::Range(0, static_cast<int>(texts.size()))], id, minutes);
}

void NotificationManager::NotifyForRandom() {
    RemoveNotification(RANDOM);
    if (randomNotifications.empty() || !appNotification) return;
    for (int minutes : randomTimes)
        appNotification->SendNotification(
            randomNotifications[engine::Random::Range(0, static_cast<int>(randomNotifications.size()))], RANDOM, minutes);
}

void NotificationManager::NotifyForLoseBoss() {
    Reschedule(BOSS, bossNotifications, ReminderMinutes);
}
void NotificationManager::NotifyForSuper() {
    Reschedule(SUPPER, superNotifcations, ReminderMinutes);
}
void NotificationManager::NotifyForSpinWheel(int afterMinutes) {
    Reschedule(SPIN_WHEEL, spinWheelNotifications, afterMinutes);
}

void NotificationManager::FireTestNotification() {
    // Id 1000 lies outside the four kinds' ids, so rescheduling a kind leaves the test
    // notification alone.
    if (!randomNotifications.empty() && appNotification) appNotification->SendNotification(randomNotifications[0], 1000, 1);
}

void NotificationManager::RemoveNotification(int id) {
    if (appNotification) appNotification->RemoveSheduleNotification(id);
}

ENGINE_REGISTER_TYPE(AndroidAppNotification)
ENGINE_REGISTER_TYPE(iOSAppNotification)
ENGINE_REGISTER_TYPE(NotificationManager)
