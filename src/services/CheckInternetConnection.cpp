/*
 * Keeps HasInternet current by probing an HTTP address on a timer, and opens a popup while the
 * flag is false. StartConnectivityWatch loads and corrects the settings, then builds one lasting
 * object with two components: CheckInternetConnection runs ProbeLoop and TestUI runs Watch. The
 * loops keep their own timers and meet only in the static HasInternet. IE_CheckInternetImmediately
 * is a one-off probe that answers its caller and leaves the flag alone.
 */
#include "services/CheckInternetConnection.h"

#include <memory>

#include "engine/content/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "meta/Popups/UINoInternetPopup.h"
#include "platform/Platform.h"
#include "ui/Popups/PopupManager.h"

std::string CheckInternetConnection::RequestUrl = ConnectivitySettings::DefaultUrl;
// False until the first probe succeeds, so Watch treats an unanswered start as offline. With a
// duration of 10 and a cool-down of 15, the probe goes out at about 10 s and the first popup check
// follows at about 15 s.
bool CheckInternetConnection::HasInternet = false;

namespace {
const bool registeredReset = [] {
    engine::StaticResets::Register([] {
        CheckInternetConnection::HasInternet = false;
        CheckInternetConnection::RequestUrl = ConnectivitySettings::DefaultUrl;
    });
    return true;
}();

// Bounds the loop in Watch: at 15 s per check it ends after 1,500,000 s, about 17 days.
constexpr int MaxChecks = 100000;
}  // namespace

void ConnectivitySettings::Reflect(engine::TypeBuilder<ConnectivitySettings>& t) {
    t.Field("RequestUrl", &ConnectivitySettings::RequestUrl)
        .Field("duration", &ConnectivitySettings::duration)
        .Field("defaultTimeOut", &ConnectivitySettings::defaultTimeOut)
        .Field("checkCoolDown", &ConnectivitySettings::checkCoolDown);
}

std::shared_ptr<ConnectivitySettings> ConnectivitySettings::Load() {
    auto loaded = engine::Resources::Load<ConnectivitySettings>("Connectivity");
    // A missing resource leaves the type's defaults, which go through the same checks as loaded
    // values.
    if (!loaded) loaded = std::make_shared<ConnectivitySettings>();
    ConnectivitySettings& s = *loaded;
    const std::string file = engine::Resources::FilePath("Connectivity");
    if (s.RequestUrl.rfind("http://", 0) != 0)
        engine::Debug::LogError(file + ": \"RequestUrl\" is \"" + s.RequestUrl +
                                "\"; the probe needs a plain http:// address that answers quickly");
    // Zero is refused because ProbeLoop waits this long between probes and would otherwise send
    // them back to back.
    if (!(s.duration > 0)) {
        engine::Debug::LogError(file + ": \"duration\" must be above 0 seconds; using 10");
        s.duration = 10;
    }
    if (s.defaultTimeOut < 0) {
        engine::Debug::LogError(file + ": \"defaultTimeOut\" must be 0 or more seconds; using 3");
        s.defaultTimeOut = 3;
    }
    if (s.checkCoolDown <= 0) {
        engine::Debug::LogError(file + ": \"checkCoolDown\" must be above 0 seconds; using 15");
        s.checkCoolDown = 15;
    }
    return loaded;
}

engine::Routine CheckInternetConnection::IE_CheckInternetImmediately(std::function<void(bool)> complete, int timeOut) {
    auto request = platform::Platform::WebRequest().Get(RequestUrl, timeOut);
    auto answered = engine::WaitUntil([request] { return request->Done(); });
    co_await answered;
    if (complete) complete(request->Error().empty());
}

void CheckInternetConnection::Awake() {
    StartCoroutine(ProbeLoop());
}

engine::Routine CheckInternetConnection::ProbeLoop() {
    const auto wait = engine::WaitRealtime(duration);
    for (;;) {
        // Waits before the first probe as well. The next wait begins after an answer, so probes do
        // not overlap: with a duration of 10 and an answer after 2 s, they start 12 s apart.
        co_await wait;
        auto request = platform::Platform::WebRequest().Get(RequestUrl, defaultTimeOut);
        auto answered = engine::WaitUntil([request] { return request->Done(); });
        co_await answered;
        const std::string error = request->Error();
        HasInternet = error.empty();
        if (!HasInternet) engine::Debug::LogWarning("No internet: " + error);
    }
}

void TestUI::Start() {
    StartCoroutine(Watch());
}

engine::Routine TestUI::Watch() {
    for (int i = 0; i < MaxChecks; ++i) {
        co_await engine::Wait(checkCoolDown);
        // Between scenes there is nowhere to open the popup; the next check will.
        if (!CheckInternetConnection::HasInternet && Merrox::Framework::PopupManager::Instance())
            UINoInternetPopup::Show();
    }
}

engine::GameObject* StartConnectivityWatch() {
    const auto settings = ConnectivitySettings::Load();
    const ConnectivitySettings& s = *settings;
    CheckInternetConnection::RequestUrl = s.RequestUrl;
    engine::GameObject* go = engine::World::Get().CreateGameObject("Connectivity");
    // Inactive while it is being built, so that Awake starts ProbeLoop only once the fields are
    // set; the loop reads duration a single time, at its start.
    go->SetActive(false);
    auto* probe = go->AddComponent<CheckInternetConnection>();
    probe->duration = s.duration;
    probe->defaultTimeOut = s.defaultTimeOut;
    go->AddComponent<TestUI>()->checkCoolDown = s.checkCoolDown;
    engine::DontDestroyOnLoad(go);
    go->SetActive(true);
    engine::Debug::Log("Connectivity watch: probing " + s.RequestUrl + " every " + std::to_string(s.duration) + " s");
    return go;
}

ENGINE_REGISTER_TYPE(ConnectivitySettings)
ENGINE_REGISTER_TYPE(CheckInternetConnection)
ENGINE_REGISTER_TYPE(TestUI)
