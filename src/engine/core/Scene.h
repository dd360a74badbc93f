#pragma once
// Scenes registered by name; loaded direct or asynchronously with held activation.
// Loading a scene destroys every object but the keep-alive ones.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class GameObject;
class World;

class Scene {
public:
    std::string name;
    int handle = 0;
    bool isLoaded = false;
    World* world_ = nullptr;
    std::vector<GameObject*> GetRootGameObjects() const;
};

// Progress of an asynchronous load: rises to 0.9 and holds there until activation is
// allowed; then the scene is swapped in at the end of that frame and isDone becomes true.
class AsyncOperation {
public:
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
    std::function<void()> completed;

private:
    friend class World;
    friend class SceneManager;
    std::string sceneName;
    int framesLoading = 0;
};

struct SceneManagerState {
    std::unordered_map<std::string, std::function<void()>> builders;
    // Consulted for names with no registered builder (the content layer loads scene files).
    std::function<bool(const std::string&)> resolver;
    std::vector<std::unique_ptr<Scene>> loaded;  // [0] is the keep-alive scene
    Scene* active = nullptr;
    std::string pendingDirect;
    std::shared_ptr<AsyncOperation> pendingAsync;
    std::vector<std::function<void(Scene&)>> sceneLoaded;
    int nextHandle = 1;
};

class SceneManager {
public:
    // `build` creates the scene's objects; it runs with the new scene active.
    static void RegisterScene(const std::string& name, std::function<void()> build);
    static bool HasScene(const std::string& name);
    // Outside a frame the load happens at once; inside one, at the end of the frame.
    static void LoadScene(const std::string& name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static Scene& GetActiveScene();
    static void AddSceneLoaded(std::function<void(Scene&)> callback);
};

}  // namespace engine
