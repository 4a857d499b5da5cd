/*
 * Turns asset names into file paths under one root directory. A single mutex guards the root and
 * the name table, and paths are returned by value, so callers hold nothing that another thread
 * could change.
 */
#include "engine/core/resources.h"

#include <map>
#include <mutex>
#include <utility>

namespace {

struct ResourceState {
    std::mutex mutex;
    std::filesystem::path root = "assets";
    std::map<std::string, std::filesystem::path, std::less<>> files;
};

ResourceState& state() {
    static ResourceState s;
    return s;
}

}  // namespace

void Resources::setRoot(std::filesystem::path root) {
    ResourceState& s = state();
    std::lock_guard lock(s.mutex);
    // An empty root means the current directory.
    s.root = root.empty() ? std::filesystem::path(".") : std::move(root);
}

std::filesystem::path Resources::root() {
    ResourceState& s = state();
    std::lock_guard lock(s.mutex);
    return s.root;
}

void Resources::registerAsset(std::string_view name, std::filesystem::path file) {
    ResourceState& s = state();
    std::lock_guard lock(s.mutex);
    s.files.insert_or_assign(std::string(name), std::move(file));
}

bool Resources::isRegistered(std::string_view name) {
    ResourceState& s = state();
    std::lock_guard lock(s.mutex);
    return s.files.find(name) != s.files.end();
}

std::filesystem::path Resources::resolve(std::string_view name) {
    ResourceState& s = state();
    std::lock_guard lock(s.mutex);
    auto it = s.files.find(name);
    // An unregistered name serves as the path itself: "a.png" under root "assets" gives
    // "assets/a.png". Joining with an absolute path drops the root.
    return s.root / (it != s.files.end() ? it->second : std::filesystem::path(name));
}
