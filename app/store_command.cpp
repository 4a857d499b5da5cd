#include "app/store_command.h"

#include <cstdio>
#include <string>

#include "engine/core/format.h"
#include "engine/platform/save_store.h"

namespace {

std::string valueText(const SaveEntry& e) {
    return e.type == SaveType::Int ? std::to_string(e.intValue) : Format::General(e.floatValue);
}

const char* typeName(SaveType t) {
    return t == SaveType::Int ? "int" : "float";
}

}  // namespace

void addStoreCommand(CLI::App& app, const CommonOptions& options, int& status) {
    CLI::App* store = app.add_subcommand("store", "Read or clear a save file");
    store->require_subcommand(1);
    store->fallthrough();

    CLI::App* dump = store->add_subcommand("dump", "Print every key: KEY TYPE VALUE, sorted by key");
    dump->fallthrough();
    dump->callback([&options, &status] {
        app::setUpLogAndAssets(options);
        if ((status = app::openSave(options)) != kExitOk) {
            return;
        }
        for (const SaveEntry& e : SaveStore::entries()) {
            std::printf("%s %s %s\n", e.key.c_str(), typeName(e.type), valueText(e).c_str());
        }
        app::shutDown();
    });

    static std::string key;
    CLI::App* get = store->add_subcommand("get", "Print the value of one key (an absent key reads 0)");
    get->add_option("KEY", key, "The key, case-sensitive")->required();
    get->fallthrough();
    get->callback([&options, &status] {
        app::setUpLogAndAssets(options);
        if ((status = app::openSave(options)) != kExitOk) {
            return;
        }
        bool found = false;
        for (const SaveEntry& e : SaveStore::entries()) {
            if (e.key == key) {
                std::printf("%s\n", valueText(e).c_str());
                found = true;
            }
        }
        if (!found) {
            std::printf("0\n");
            std::fprintf(stderr, "%s is not set; it reads as 0\n", key.c_str());
        }
        app::shutDown();
    });

    CLI::App* reset =
        store->add_subcommand("reset", "Erase every key; the next start writes first-run values");
    reset->fallthrough();
    reset->callback([&options, &status] {
        app::setUpLogAndAssets(options);
        if ((status = app::openSave(options)) != kExitOk) {
            return;
        }
        size_t count = SaveStore::entries().size();
        SaveStore::DeleteAll();
        bool ok = SaveStore::commit();
        std::printf("erased %zu keys\n", count);
        app::shutDown();
        status = ok ? kExitOk : kExitFailure;
    });
}
