#pragma once
// The world: everything of one running game. Exactly one is current per thread; the static
// facades (Time, Input, Physics, Resources, PlayerPrefs, SceneManager, Debug) forward to it.
// Destroying a world resets every registered process-wide static to its first-run value.
//
// One frame, in order:
//   input systems -> fixed steps (FixedUpdate, physics step, contact callbacks) -> Update
//   -> routines -> tweens -> navigation -> LateUpdate -> render -> end-of-frame waits
//   -> deferred destroys -> pending scene change
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

// A subsystem living in the world (physics, navigation, tweens, audio, rendering...).
// Created on first use through World::System<T>(); destroyed after every object.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void OnInput() {}
    // Once per fixed step, after every FixedUpdate.
    virtual void OnFixedStep(float /*fixedDt*/) {}
    virtual void OnTweens() {}
    virtual void OnNavigation(float /*dt*/) {}
    virtual void OnRender() {}
    virtual void OnEndOfFrame() {}
    // The application stopped running (window in the background) or runs again.
    virtual void OnSuspend(bool /*suspended*/) {}
    // Called before a system is destroyed with the world, while objects no longer exist.
    virtual void OnWorldShutdown() {}
};

struct WorldOptions {
    // Headless worlds never open a window; the frame clock is a fixed step.
    bool headless = true;
    double frameStep = 1.0 / 60.0;
};

class World {
public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();
    // The current world; throws when there is none.
    static World& Get();
    void MakeCurrent();
    const WorldOptions& options() const { return options_; }

    // ---- frame loop
    void Step();
    void RunFrames(int n);
    // Runs frames until `seconds` of unscaled time have passed.
    void RunFor(double seconds);
    // Runs frames until pred holds; false if maxFrames ran out first.
    bool RunUntil(const std::function<bool()>& pred, int maxFrames = 100000);
    void SetClock(std::unique_ptr<Clock> clock) { clock_ = std::move(clock); }
    TimeState& time() { return time_; }
    double realtimeSinceStartup() const { return realtime_; }
    bool inFrame() const { return inFrame_; }
    void Quit() { quitRequested_ = true; }
    // Broadcast to every active and enabled component.
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    void SendApplicationQuit();
    // While suspended, frames still run (events, drawing) but no time passes, scaled or
    // unscaled, and the systems are told (audio falls silent); as a phone app in the background.
    void SetSuspended(bool suspended);
    bool suspended() const { return suspended_; }
    // When on (the window), losing the focus or going to the background suspends the world
    // until both are back; the broadcast goes out first, so the record is saved by then.
    void SetSuspendInBackground(bool on);
    bool quitRequested() const { return quitRequested_; }

    // ---- objects
    GameObject* CreateGameObject(const std::string& name, Transform* parent = nullptr,
                                 std::unique_ptr<Transform> transform = nullptr);
    // Destroys at the end of the frame (or after `delay` seconds of game time); children go
    // with their parent.
    void Destroy(GameObject* go, float delay = 0);
    void Destroy(Component* c);
    // Destroys now. Not allowed on the object whose callback is running; prefer Destroy.
    void DestroyImmediate(GameObject* go);
    void DontDestroyOnLoad(GameObject* go);
    // Objects in creation order (including inactive ones and those pending destruction).
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    // Counts destructions of objects and of components alone: while it stands still, every
    // object and component seen alive still is,
    // so a raw pointer kept beside a Ref may be used without checking the Ref.
    uint64_t destroyedObjects() const { return destroyedObjects_; }

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& go : objects_) {
            if (go->destroyRequested_ || (!includeInactive && !go->activeInHierarchy())) continue;
            for (auto& c : go->components())
                if (auto* t = dynamic_cast<T*>(c.get()))
                    if (includeInactive || c->enabled()) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& go : objects_) {
            if (go->destroyRequested_ || (!includeInactive && !go->activeInHierarchy())) continue;
            for (auto& c : go->components())
                if (auto* t = dynamic_cast<T*>(c.get()))
                    if (includeInactive || c->enabled()) out.push_back(t);
        }
        return out;
    }
    GameObject* Find(const std::string& name) const;
    GameObject* FindWithTag(const std::string& tag) const;

    // ---- routines
    RoutineScheduler& routines() { return routines_; }

    // ---- scenes
    SceneManagerState& scenes() { return scenes_; }

    // ---- systems
    template <class T>
    T& System() {
        auto it = systems_.find(std::type_index(typeid(T)));
        if (it != systems_.end()) return *static_cast<T*>(it->second);
        auto sys = std::make_unique<T>(*this);
        T* raw = sys.get();
        systems_.emplace(std::type_index(typeid(T)), raw);
        systemOrder_.push_back(std::move(sys));
        return *raw;
    }
    template <class T>
    T* FindSystem() const {
        auto it = systems_.find(std::type_index(typeid(T)));
        return it == systems_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // Builds a tree of objects without lifecycle calls, then wakes it in hierarchy order, as
    // prefab instantiation needs (all fields are set before any Awake).
    void BeginConstruction(GameObject* root);
    void EndConstruction(GameObject* root);

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend class SceneManager;

    void RegisterCallbacks(Component* c);
    void Activate(Component* c);
    void Deactivate(Component* c);
    void RunStarts();
    void RunList(std::vector<Component*>& list, void (Component::*fn)());
    void FlushDestroys();
    void DestroyNow(GameObject* go);
    void CollectSubtree(GameObject* go, std::vector<GameObject*>& out);
    void ApplyPendingSceneLoad();
    void DestroyAllObjects();

    WorldOptions options_;
    World* previous_ = nullptr;
    std::unique_ptr<Clock> clock_;
    TimeState time_;
    double realtime_ = 0;
    bool inFrame_ = false;
    bool quitRequested_ = false;
    bool suspended_ = false;
    bool suspendInBackground_ = false;
    bool unfocused_ = false;
    bool inBackground_ = false;
    void UpdateSuspension();

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> updateList_, lateUpdateList_, fixedUpdateList_;
    std::vector<Component*> startQueue_;
    std::vector<GameObject*> pendingDestroy_;
    std::vector<Component*> pendingComponentDestroy_;
    struct DelayedDestroy {
        double at;
        Ref<GameObject> target;
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    bool listsDirty_ = false;
    uint64_t destroyedObjects_ = 0;

    RoutineScheduler routines_;
    SceneManagerState scenes_;

    std::unordered_map<std::type_index, WorldSystem*> systems_;
    std::vector<std::unique_ptr<WorldSystem>> systemOrder_;
};

// Size of the screen in pixels (the window's drawable size; headless keeps the default).
class Screen {
public:
    static int width();
    static int height();
    static void SetSize(int w, int h);
    // Whether the device screen may sleep; kept for the game's settings (no effect here).
    static int sleepTimeout;
};

// The application's settings the game touches.
class Application {
public:
    static int targetFrameRate;
    static bool isHeadless();
    static void Quit();
};

// Shorthands for the current world.
inline void Destroy(GameObject* go, float delay = 0) { World::Get().Destroy(go, delay); }
inline void Destroy(Component* c) { World::Get().Destroy(c); }
inline void DontDestroyOnLoad(GameObject* go) { World::Get().DontDestroyOnLoad(go); }

// Process-wide statics of the game register here to be reset when a world is destroyed.
class StaticResets {
public:
    static void Register(std::function<void()> reset);
    static void RunAll();
};

}  // namespace engine
