#include "game/settings/key_settings.h"

#include "engine/core/log.h"
#include "engine/platform/save_store.h"

namespace key_settings {

std::string keyOf(SteerKey action) {
    return std::string("Key_Steer_") + KeyBindings::actionName(action);
}

void Load() {
    KeyBindings::resetToDefaults();
    for (SteerKey a : KeyBindings::kAll) {
        const int code = SaveStore::GetInt(keyOf(a));
        if (code == 0 || code == KeyBindings::key(a)) {
            continue;
        }
        // Bound in order, so a stored pair that collides ends as a swap, never as two actions on one key.
        if (!KeyBindings::set(a, code)) {
            Debug::LogWarning("key settings: " + keyOf(a) + " holds " + std::to_string(code) +
                              ", which cannot steer; it stays " + KeyBindings::keyName(KeyBindings::key(a)));
        }
    }
}

void Store() {
    for (SteerKey a : KeyBindings::kAll) {
        const int code = KeyBindings::key(a);
        SaveStore::SetInt(keyOf(a), code == KeyBindings::defaultKey(a) ? 0 : code);
    }
}

void Reset() {
    KeyBindings::resetToDefaults();
    Store();
}

}  // namespace key_settings
