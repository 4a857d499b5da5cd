#pragma once
// The menu's way out of the game: the game's store page (to rate it), the developer's page (more games),
// and an invitation to share. Everything comes from the build settings, nothing from the save or the player.

#include <string>

#include "engine/core/component.h"

class RateUS_Share : public Component {
public:
    static inline Ref<RateUS_Share> instance;

    void Awake() override;

    // Opens the game's store page, then remembers that the player went to rate it.
    void User_RateUS_Click();
    void User_MoreGame_Click();
    void User_Share_TextURL();

    // The addresses and the invitation as they are built for this build.
    static std::string appDetailsAddress();
    static std::string developerAddress();
    static std::string invitationText();

private:
    void shareApp();
};
