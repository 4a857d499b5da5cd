#pragma once
// The ad provider that ships: the game's own ads, made on the device, nothing downloaded.
//
// The banner is a strip at the bottom centre; an interstitial is a full-screen panel whose close button
// appears after a short wait; a rewarded video is a full-screen panel with a countdown that raises the
// rewarded event when it runs out, or the show-failed event when the player closes it first. While a
// full-screen ad is up the game behind it is paused, as it is on a phone when an ad covers it.
//
// What the ads show is handed in by the game (`setCreative`), so the engine knows nothing of crops.

#include <functional>
#include <string>

#include "engine/core/math.h"
#include "engine/platform/ad_provider.h"

class Transform;

enum class AdFormat { Banner, Interstitial, RewardedVideo };

// Fill and timing, shared by every local provider of the run (the command line sets them).
struct LocalAdSettings {
    bool fill = true;                     // --no-ad-fill: nothing is ever available
    float videoSeconds = 5.0f;            // a rewarded video's length
    float interstitialCloseDelay = 2.0f;  // before an interstitial can be closed
    float loadSeconds = 0.5f;             // an interstitial or banner load takes this long

    static LocalAdSettings& current();
};

class LocalAdProvider : public AdProvider {
public:
    // Fills `area` (a stretched UI object) with what one ad shows. Called each time an ad appears.
    using Creative = std::function<void(AdFormat format, Transform* area)>;
    static void setCreative(Creative creative);

    // Banner strip size in the overlay's 1920 x 1080 layout, at its widest. Narrow windows get a narrower
    // strip, down to kBannerMinWidth, so the bottom corners, where screens put their buttons, stay clear.
    static constexpr Vector2 kBannerSize{728, kStandardBannerHeight};
    static constexpr float kBannerMinWidth = 320;
    static constexpr float kBannerClearCorner = 380;
    static float bannerWidthFor(float canvasWidth);
    // Behind a full-screen ad.
    static constexpr Color kBackdrop = Color::hex(0x11161C);

    LocalAdProvider();
    ~LocalAdProvider() override;

    void validateIntegration() override;
    void init(const std::string& appKey) override;
    void onApplicationPause(bool paused) override;

    void loadBanner(BannerSize size, BannerPosition position) override;
    void displayBanner() override;
    void hideBanner() override;

    void loadInterstitial() override;
    bool isInterstitialReady() override;
    void showInterstitial() override;

    bool isRewardedVideoAvailable() override;
    void showRewardedVideo() override;

    void loadDemandOnlyInterstitial(const std::string& instanceId) override;
    bool isDemandOnlyInterstitialReady(const std::string& instanceId) override;
    void showDemandOnlyInterstitial(const std::string& instanceId) override;
    void loadDemandOnlyRewardedVideo(const std::string& instanceId) override;
    bool isDemandOnlyRewardedVideoAvailable(const std::string& instanceId) override;
    void showDemandOnlyRewardedVideo(const std::string& instanceId) override;

    // What is on screen (tests, logs).
    bool initialised() const;
    bool bannerVisible() const;
    bool fullScreenShowing() const;
    AdFormat fullScreenFormat() const;
    bool closeButtonVisible() const;
    // The player presses the panel's close button (when it shows).
    void pressClose();
    // Seconds of the rewarded video still to watch; 0 when none plays.
    float remainingSeconds() const;

    // Run every frame by the overlay on unscaled time, so a paused game does not stop the ad.
    void tick(float unscaledDelta);

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};
