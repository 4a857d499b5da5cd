#pragma once
// Scenes by name. A scene owns its objects; loading another destroys them (but those kept alive on load).

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class GameObject;

class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    const std::string& name() const { return name_; }
    std::vector<GameObject*> GetRootGameObjects() const;
    size_t objectCount() const { return objects_.size(); }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

private:
    friend class GameObject;
    friend class Engine;
    void adopt(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> release(GameObject* object);

    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
};

// The handle of a background load: the new scene replaces the old one at the first frame end at which
// activation is allowed.
class AsyncOperation {
public:
    bool allowSceneActivation = true;
    bool isDone() const { return done_; }
    // 0.9 while waiting for activation, 1 once done, the way loading screens expect.
    float progress() const { return done_ ? 1.0f : 0.9f; }

private:
    friend class Engine;
    friend class SceneManager;
    std::string sceneName_;
    bool done_ = false;
};

class SceneManager {
public:
    using Builder = std::function<void()>;
    static void RegisterScene(std::string name, Builder builder);
    static bool HasScene(std::string_view name);
    // Takes effect at the end of the current frame.
    static void LoadScene(std::string_view name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    static Scene* GetActiveScene();
};
