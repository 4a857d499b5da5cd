#pragma once
// Templates are factory functions registered by name. Instantiate builds a fresh hierarchy, places it,
// and only then runs Awake / OnEnable on it, so a component's Awake sees the whole hierarchy.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

class GameObject;
class Transform;

class Templates {
public:
    using Factory = std::function<GameObject*()>;
    static void Register(std::string name, Factory factory);
    static bool Has(std::string_view name);
    static std::vector<std::string> names();
    static void clear();
};

// Null (and a log line) when no template has this name.
GameObject* Instantiate(std::string_view templateName, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(std::string_view templateName, Transform* parent = nullptr);

// Objects and components created inside the scope wake (Awake / OnEnable) together when it ends.
class ConstructionScope {
public:
    ConstructionScope();
    ~ConstructionScope();
    ConstructionScope(const ConstructionScope&) = delete;
    ConstructionScope& operator=(const ConstructionScope&) = delete;
};
