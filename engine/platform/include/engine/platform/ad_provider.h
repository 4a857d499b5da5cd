#pragma once
// The advertising provider the game talks to, behind one agent object. The game only passes what an ad
// network's SDK would need and listens for its three events, so a real network can take the local
// provider's place without the game changing.
//
// Every call and every event happens on the main thread: handlers may touch scene objects directly.

#include <functional>
#include <memory>
#include <string>
#include <vector>

// What a rewarded video pays, as the provider reports it (the game decides the reward itself).
struct AdPlacement {
    std::string placementName;
    std::string rewardName;
    int rewardAmount = 0;
};

struct AdError {
    int code = 0;
    std::string description;
};

enum class BannerSize { Standard };
enum class BannerPosition { Bottom };
// How high a standard banner stands at the bottom, in the 1920 x 1080 reference layout's units: screens keep
// what must stay readable above it.
inline constexpr float kStandardBannerHeight = 90;

namespace ad_error {
inline constexpr int kNoFill = 509;
inline constexpr int kClosedEarly = 520;
inline constexpr int kNoNetwork = 1024;
inline constexpr int kAlreadyShowing = 1036;
}  // namespace ad_error

class AdProvider {
public:
    using RewardedHandler = std::function<void(const AdPlacement&)>;
    using FailedHandler = std::function<void(const AdError&)>;
    using ClickedHandler = std::function<void(const AdPlacement&)>;

    virtual ~AdProvider() = default;

    virtual void validateIntegration() = 0;
    virtual void init(const std::string& appKey) = 0;
    virtual void onApplicationPause(bool paused) = 0;

    virtual void loadBanner(BannerSize size, BannerPosition position) = 0;
    virtual void displayBanner() = 0;
    virtual void hideBanner() = 0;

    virtual void loadInterstitial() = 0;
    virtual bool isInterstitialReady() = 0;
    virtual void showInterstitial() = 0;

    virtual bool isRewardedVideoAvailable() = 0;
    virtual void showRewardedVideo() = 0;

    // Demand-only variants: one ad unit chosen by its instance id.
    virtual void loadDemandOnlyInterstitial(const std::string& instanceId) = 0;
    virtual bool isDemandOnlyInterstitialReady(const std::string& instanceId) = 0;
    virtual void showDemandOnlyInterstitial(const std::string& instanceId) = 0;
    virtual void loadDemandOnlyRewardedVideo(const std::string& instanceId) = 0;
    virtual bool isDemandOnlyRewardedVideoAvailable(const std::string& instanceId) = 0;
    virtual void showDemandOnlyRewardedVideo(const std::string& instanceId) = 0;

    // Subscriptions return an id for unsubscribe; a handler may unsubscribe while being called.
    int subscribeRewarded(RewardedHandler handler);
    int subscribeShowFailed(FailedHandler handler);
    int subscribeClicked(ClickedHandler handler);
    void unsubscribe(int id);

protected:
    // For providers: raise an event to every subscriber, in the order they subscribed.
    void raiseRewarded(const AdPlacement& placement);
    void raiseShowFailed(const AdError& error);
    void raiseClicked(const AdPlacement& placement);

private:
    template <typename Handler>
    struct Subscription {
        int id;
        Handler handler;
    };
    std::vector<Subscription<RewardedHandler>> rewarded_;
    std::vector<Subscription<FailedHandler>> failed_;
    std::vector<Subscription<ClickedHandler>> clicked_;
    int nextId_ = 1;
};

// The one agent object every ad call goes through.
namespace Ads {
// The provider in use; the local provider unless another was installed.
AdProvider& agent();
// Replaces the provider (a real network, or a test's scripted one). Null puts a fresh local provider back.
void setAgent(std::unique_ptr<AdProvider> provider);
}  // namespace Ads
