#pragma once
// The connectivity probe: every `duration` seconds of real time an HTTP request to RequestUrl
// (assets/Connectivity.json) with a `defaultTimeOut`; HasInternet is whether the last one got
// an answer, false until the first. TestUI, the watcher, opens the no-internet popup every
// `checkCoolDown` seconds of game time while there is none.
#include <functional>
#include <memory>
#include <string>

#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class ConnectivitySettings : public engine::ScriptableObject {
    ENGINE_ASSET(ConnectivitySettings)
public:
    static constexpr const char* DefaultUrl = "http://connectivitycheck.gstatic.com/generate_204";
    std::string RequestUrl = DefaultUrl;
    float duration = 10;     // seconds of real time between probes
    int defaultTimeOut = 3;  // seconds per probe
    int checkCoolDown = 15;  // seconds of game time between the watcher's checks
    static void Reflect(engine::TypeBuilder<ConnectivitySettings>& t);
    // The asset "Connectivity" (defaults without it); a bad address is logged with the fix.
    static std::shared_ptr<ConnectivitySettings> Load();
};

class CheckInternetConnection : public engine::Component {
    ENGINE_COMPONENT(CheckInternetConnection)
public:
    static std::string RequestUrl;
    static bool HasInternet;
    float duration = 10;
    int defaultTimeOut = 3;

    // One probe with `timeOut` seconds (0: none), then complete(answered). Run it on any
    // component: owner->StartCoroutine(IE_CheckInternetImmediately(...)).
    static engine::Routine IE_CheckInternetImmediately(std::function<void(bool)> complete, int timeOut);

    void Awake() override;

private:
    engine::Routine ProbeLoop();
};

class TestUI : public engine::Component {
    ENGINE_COMPONENT(TestUI)
public:
    int checkCoolDown = 15;
    void Start() override;

private:
    engine::Routine Watch();
};

// The probe and the watcher on one object kept across scene loads.
engine::GameObject* StartConnectivityWatch();
