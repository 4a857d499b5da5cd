#pragma once
// Where the game's shipped data assets live. Assets are looked up by name; the game says which file below
// the root holds each name, so the engine needs no knowledge of what the assets are.

#include <filesystem>
#include <string>
#include <string_view>

class Resources {
public:
    // The folder that holds the assets; `--assets DIR` sets it. Until then it is "assets", relative to the
    // current folder when a path is used.
    static void setRoot(std::filesystem::path root);
    static std::filesystem::path root();

    // Names `file` (relative to the root) as the asset `name`; a later call for the same name replaces it.
    static void registerAsset(std::string_view name, std::filesystem::path file);
    static bool isRegistered(std::string_view name);

    // The file that holds the asset `name` under the current root. A name nobody registered is taken as a
    // file name below the root, so "levels.json" resolves as well as a registered name does.
    static std::filesystem::path resolve(std::string_view name);
};
