/*
 * Keeps the subscriber lists behind an ad provider's events and holds the one provider the game
 * uses. The three kinds of subscription draw their ids from one counter, so a single unsubscribe()
 * call serves them all. Ads::agent() makes a LocalAdProvider on demand when setAgent() has not
 * installed another.
 */
#include "engine/platform/ad_provider.h"

#include <algorithm>

#include "engine/platform/local_ad_provider.h"

namespace {

template <typename List, typename... Args>
void raise(const List& list, const Args&... args) {
    // A handler may subscribe or leave while we walk: walk a copy, skip the ones that left.
    auto copy = list;
    // The live list is asked again before each call, so a handler removed by an earlier one is
    // skipped, and one added during the walk waits for the next event.
    for (const auto& s : copy) {
        bool stillThere = std::any_of(list.begin(), list.end(), [&](const auto& e) { return e.id == s.id; });
        if (stillThere && s.handler) {
            s.handler(args...);
        }
    }
}

std::unique_ptr<AdProvider>& current() {
    static std::unique_ptr<AdProvider> provider;
    return provider;
}

}  // namespace

int AdProvider::subscribeRewarded(RewardedHandler handler) {
    rewarded_.push_back({nextId_, std::move(handler)});
    return nextId_++;
}

int AdProvider::subscribeShowFailed(FailedHandler handler) {
    failed_.push_back({nextId_, std::move(handler)});
    return nextId_++;
}

int AdProvider::subscribeClicked(ClickedHandler handler) {
    clicked_.push_back({nextId_, std::move(handler)});
    return nextId_++;
}

void AdProvider::unsubscribe(int id) {
    std::erase_if(rewarded_, [id](const auto& s) { return s.id == id; });
    std::erase_if(failed_, [id](const auto& s) { return s.id == id; });
    std::erase_if(clicked_, [id](const auto& s) { return s.id == id; });
}

void AdProvider::raiseRewarded(const AdPlacement& placement) {
    raise(rewarded_, placement);
}

void AdProvider::raiseShowFailed(const AdError& error) {
    raise(failed_, error);
}

void AdProvider::raiseClicked(const AdPlacement& placement) {
    raise(clicked_, placement);
}

namespace Ads {

AdProvider& agent() {
    auto& p = current();
    if (!p) {
        p = std::make_unique<LocalAdProvider>();
    }
    return *p;
}

// The old provider is destroyed here, so references taken from agent() earlier must not be used
// afterwards. Passing null makes the next agent() call build a local one.
void setAgent(std::unique_ptr<AdProvider> provider) {
    current() = std::move(provider);
}

}  // namespace Ads
