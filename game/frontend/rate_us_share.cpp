/*
 * Builds store addresses and an invitation from the application's own identifiers, and hands them
 * to the system's browser or share call. The click handlers are thin: each takes its text from one
 * of the static builders, which need no instance. The first component to wake becomes the shared
 * instance.
 */
#include "game/frontend/rate_us_share.h"

#include "engine/platform/device.h"
#include "engine/platform/device_services.h"
#include "engine/platform/save_store.h"

namespace {

std::string storePage(std::string_view path, std::string_view id) {
    return "https://" + std::string(Application::storeHost()) + std::string(path) + "?id=" + std::string(id);
}

}  // namespace

void RateUS_Share::Awake() {
    if (!instance) {
        instance = this;
    }
}

std::string RateUS_Share::appDetailsAddress() {
    return storePage("/store/apps/details", Application::identifier());
}

std::string RateUS_Share::developerAddress() {
    return storePage("/store/apps/developer", Application::companyName());
}

std::string RateUS_Share::invitationText() {
    // The language is added with & because the address already carries its ?id= query; a builder
    // without a query would break this link.
    return "Download " + std::string(Application::productName()) + " from " + appDetailsAddress() + "&hl=en";
}

void RateUS_Share::User_RateUS_Click() {
    Application::OpenURL(appDetailsAddress());
    SaveStore::SetInt("RATE_CLICK", 1);
}

void RateUS_Share::User_MoreGame_Click() {
    Application::OpenURL(developerAddress());
}

void RateUS_Share::User_Share_TextURL() {
    shareApp();
}

void RateUS_Share::shareApp() {
    // The desktop has no share sheet: the invitation goes to the clipboard, ready to paste anywhere.
    Share::text(invitationText());
}
