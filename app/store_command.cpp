/*
 * Builds a command whose subcommands list, read, write or erase the entries of a save file. Each
 * callback opens the save through app::openSave, works on SaveStore and shuts the app down,
 * leaving its exit code in the caller's status. A write request first goes through checkedEntry,
 * which uses parseValue and the game's key catalogue, so only a key, type and value that fit
 * together reach the store. The changing subcommands end with commit(), whose result decides their
 * exit code.
 */
#include "app/store_command.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "engine/core/format.h"
#include "engine/platform/save_store.h"
#include "game/data/save_key_catalogue.h"

namespace {

std::string valueText(const SaveEntry& e) {
    return e.type == SaveType::Int ? std::to_string(e.intValue) : Format::General(e.floatValue);
}

const char* typeName(SaveType t) {
    return t == SaveType::Int ? "int" : "float";
}

// The whole text as one number of the type, or nothing: "12abc", "1e99" as an int, "nan" are refused.
std::optional<SaveEntry> parseValue(const std::string& text, SaveType type) {
    SaveEntry e;
    e.type = type;
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars ignores the locale and skips no leading space or plus sign, so " 5" and "+5" fail
    // too.
    std::from_chars_result r{};
    if (type == SaveType::Int) {
        r = std::from_chars(first, last, e.intValue);
    } else {
        r = std::from_chars(first, last, e.floatValue);
        // from_chars reads "inf" and "nan" as valid floats, so success alone does not mean a
        // finite number.
        if (r.ec == std::errc() && !std::isfinite(e.floatValue)) {
            return std::nullopt;
        }
    }
    // A partial read is not an error to from_chars: "12abc" gives 12 with r.ptr at the "a", which
    // only the comparison with last catches.
    if (text.empty() || r.ec != std::errc() || r.ptr != last) {
        return std::nullopt;
    }
    return e;
}

// Checks the request against the game's key catalogue; on a fault, prints why and gives nothing.
std::optional<SaveEntry> checkedEntry(const std::string& key, const std::string& typeText,
                                      const std::string& valueText) {
    // Set on both paths that get past the chain below, so the later dereferences always have a
    // value.
    std::optional<SaveType> type;
    if (typeText == "int") {
        type = SaveType::Int;
    } else if (typeText == "float") {
        type = SaveType::Float;
    } else {
        std::fprintf(stderr, "store set: the type must be int or float, not \"%s\"\n", typeText.c_str());
        return std::nullopt;
    }
    const std::optional<SaveType> expected = save_keys::catalogueType(key);
    if (!expected) {
        std::fprintf(stderr, "store set: \"%s\" is not a key the game uses (keys are case-sensitive)\n",
                     key.c_str());
        return std::nullopt;
    }
    // Nothing is converted between types: int 5 for a key that holds floats is refused, though 5
    // would parse as a float.
    if (*expected != *type) {
        std::fprintf(stderr, "store set: %s holds %s values, not %s\n", key.c_str(), typeName(*expected),
                     typeName(*type));
        return std::nullopt;
    }
    std::optional<SaveEntry> e = parseValue(valueText, *type);
    if (!e) {
        std::fprintf(stderr, "store set: \"%s\" is not %s\n", valueText.c_str(),
                     *type == SaveType::Int ? "a 32-bit integer" : "a finite decimal number");
        return std::nullopt;
    }
    const save_keys::ValueRange range = save_keys::catalogueRange(key);
    // A double holds every 32-bit integer and every float exactly, so the comparison loses
    // nothing. Both bounds are themselves allowed.
    const double v = e->type == SaveType::Int ? double(e->intValue) : double(e->floatValue);
    if (v < range.lo || v > range.hi) {
        // Writes a bound in the form of the key's own type, so the message matches what the user
        // may type.
        auto bound = [&](double b) {
            return e->type == SaveType::Int ? std::to_string(static_cast<long long>(b))
                                            : Format::General(static_cast<float>(b));
        };
        std::fprintf(stderr, "store set: %s holds %s to %s, not %s\n", key.c_str(), bound(range.lo).c_str(),
                     bound(range.hi).c_str(), valueText.c_str());
        return std::nullopt;
    }
    // parseValue leaves the key empty; it is filled in only once every check has passed.
    e->key = key;
    return e;
}

}  // namespace

void addStoreCommand(CLI::App& app, const CommonOptions& options, int& status) {
    CLI::App* store = app.add_subcommand("store", "Read, write or clear a save file");
    // Exactly one subcommand must follow, so a bare store is a parse error.
    store->require_subcommand(1);
    // Needed here as well as on each subcommand: an unknown option climbs one level at a time,
    // from dump to store to the app.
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

    // Static because the parser writes to it and the callback reads it after this function has
    // returned; the lambda needs no capture for it.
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
        // Searching the entries tells an absent key from a stored 0 and brings the value's type
        // along.
        for (const SaveEntry& e : SaveStore::entries()) {
            if (e.key == key) {
                std::printf("%s\n", valueText(e).c_str());
                found = true;
            }
        }
        // The 0 goes to stdout for scripts and the note to stderr; status stays kExitOk.
        if (!found) {
            std::printf("0\n");
            std::fprintf(stderr, "%s is not set; it reads as 0\n", key.c_str());
        }
        app::shutDown();
    });

    static std::string setKey, setType, setValue;
    CLI::App* set = store->add_subcommand(
        "set", "Write one key: set KEY int|float VALUE (only the game's own keys, with their own type)");
    set->add_option("KEY", setKey, "The key, case-sensitive")->required();
    set->add_option("TYPE", setType, "int or float")->required();
    set->add_option("VALUE", setValue, "The value")->required();
    set->fallthrough();
    set->callback([&options, &status] {
        // Checked before the save is opened, so a refused request leaves no trace, not even a new file.
        const std::optional<SaveEntry> e = checkedEntry(setKey, setType, setValue);
        if (!e) {
            status = kExitBadInput;
            return;
        }
        app::setUpLogAndAssets(options);
        if ((status = app::openSave(options)) != kExitOk) {
            return;
        }
        // The type was matched with the catalogue in checkedEntry, so the key is written with the
        // type the game expects.
        if (e->type == SaveType::Int) {
            SaveStore::SetInt(e->key, e->intValue);
        } else {
            SaveStore::SetFloat(e->key, e->floatValue);
        }
        const bool ok = SaveStore::commit();
        if (ok) {
            std::printf("%s %s %s\n", e->key.c_str(), typeName(e->type), valueText(*e).c_str());
        } else {
            std::fprintf(stderr, "store set: the save file refused the write\n");
        }
        app::shutDown();
        // Replaces the kExitOk left by openSave, so a refused commit still ends in failure after
        // the shutdown.
        status = ok ? kExitOk : kExitFailure;
    });

    CLI::App* reset =
        store->add_subcommand("reset", "Erase every key; the next start writes first-run values");
    reset->fallthrough();
    reset->callback([&options, &status] {
        app::setUpLogAndAssets(options);
        if ((status = app::openSave(options)) != kExitOk) {
            return;
        }
        // Counted before DeleteAll, since afterwards there would be nothing left to count.
        size_t count = SaveStore::entries().size();
        SaveStore::DeleteAll();
        bool ok = SaveStore::commit();
        std::printf("erased %zu keys\n", count);
        app::shutDown();
        status = ok ? kExitOk : kExitFailure;
    });
}
