/*
 * Plays the game's own content as banner, interstitial and rewarded ads, with loading imitated by
 * a timer. A load call takes a Load from None through Loading to Ready; showing a loaded
 * full-screen ad spends it and opens the one panel both full-screen formats share, so one such ad
 * runs at a time. tick counts loads down, updates the banner and ends a video. A component on the
 * overlay canvas calls it, so starting a load also builds the overlay. Watching or closing a video
 * raises an event; an interstitial only logs.
 */
#include "engine/platform/local_ad_provider.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/device_services.h"
#include "engine/platform/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "overlay_internal.h"

namespace {

// A full-screen ad's stock is spent when shown and must be loaded again; the banner's stays Ready
// however often it is hidden and displayed.
enum class Stock { None, Loading, Ready };

struct Load {
    Stock stock = Stock::None;
    // Seconds left, meaningful only while Loading.
    float wait = 0;
};

constexpr Color kBannerBack = Color::hex(0x1E252D);
constexpr Color kBadge = Color::hex(0xE0A526);
constexpr Color kInk = Color::hex(0xF1E6C8);
constexpr Color kDarkInk = Color::hex(0x2B2F36);
constexpr Color kTrack = Color::hex(0xFFFFFF, 0.18f);
constexpr Color kCloseBack = Color::hex(0x000000, 0.55f);

// Built at first use, so a static initialiser elsewhere may already set it; all providers share
// it.
LocalAdProvider::Creative& creative() {
    static LocalAdProvider::Creative c;
    return c;
}

// Fills an ad's area with the game's content, or a plain line when the game gave none.
void fill(AdFormat format, Transform* area) {
    if (const auto& c = creative()) {
        c(format, area);
        return;
    }
    GameObject* line = overlay::object("Placeholder", area);
    overlay::rect(line)->Stretch();
    overlay::text(line, "Advertisement", format == AdFormat::Banner ? 40 : 90, TextAnchor::MiddleCenter,
                  kInk);
}

}  // namespace

LocalAdSettings& LocalAdSettings::current() {
    static LocalAdSettings s;
    return s;
}

// Content already in the banner stays until the strip's width changes; a full-screen ad uses the
// new creative the next time one opens.
void LocalAdProvider::setCreative(Creative c) {
    creative() = std::move(c);
}

struct LocalAdProvider::Impl {
    // The provider owns this Impl, so overlay callbacks keep a weak_ptr to it and follow this
    // pointer only while that still locks.
    LocalAdProvider* self = nullptr;
    bool initialised = false;
    bool appPaused = false;

    Load banner;
    // Kept apart from the stock: after displayBanner on an unfinished load, the strip appears in
    // the tick that finishes it.
    bool bannerWanted = false;
    Load interstitial;
    std::map<std::string, Load> demandInterstitials;
    std::map<std::string, Load> demandRewarded;

    bool showing = false;
    AdFormat format = AdFormat::Interstitial;
    float elapsed = 0;
    float length = 0;

    Ref<GameObject> root;
    Ref<GameObject> bannerStrip;
    Ref<GameObject> bannerArea;
    Ref<GameObject> panel;
    Ref<GameObject> creativeArea;
    Ref<GameObject> closeButton;
    Ref<Text> countdown;
    Ref<GameObject> progressTrack;
    Ref<Image> progress;

    static bool reachable() {
        return Application::internetReachability() != NetworkReachability::NotReachable;
    }
    bool canFill() const { return initialised && LocalAdSettings::current().fill && reachable(); }

    // Why nothing can be had right now, for the log and the show-failed event.
    AdError noFillError() const {
        // The order matters: a missing init is named before a missing network. The last answer
        // covers both fill being switched off and a demand-only video that is not Ready.
        if (!initialised) {
            return {ad_error::kNoFill, "the ad provider was not initialised"};
        }
        if (!reachable()) {
            return {ad_error::kNoNetwork, "no internet connection"};
        }
        return {ad_error::kNoFill, "no ad to show"};
    }

    // The wait starts only from None: a second call neither restarts a Loading one nor replaces a
    // Ready one. When nothing can be had, even a Ready load is dropped, which takes a displayed
    // banner down at the next refresh.
    void startLoad(Load& load, const char* what) {
        if (!canFill()) {
            Debug::Log(std::string("ads: ") + what + " not loaded: " + noFillError().description);
            load = {};
            return;
        }
        if (load.stock == Stock::None) {
            const float wait = LocalAdSettings::current().loadSeconds;
            // A setting of 2 gives Loading with 2 s to go; 0 or less is Ready at once, with no
            // tick needed.
            load = {wait > 0 ? Stock::Loading : Stock::Ready, wait};
        }
        buildOverlay();  // its driver runs the load's wait
    }

    // A wait of 1.0 with steps of 0.4 goes 0.6, 0.2, -0.2 and is Ready on the third tick.
    static void advance(Load& load, float dt) {
        if (load.stock == Stock::Loading) {
            load.wait -= dt;
            if (load.wait <= 0) {
                load.stock = Stock::Ready;
            }
        }
    }

    void buildOverlay();
    void refreshBanner();
    void open(AdFormat f);
    void close();
    void refreshPanel();
};

namespace {

// Runs the provider every frame from inside the engine, on unscaled time.
class AdOverlayDriver : public Component {
public:
    std::weak_ptr<LocalAdProvider::Impl> impl;
    void Update() override {
        if (auto p = impl.lock()) {
            // Scaled time would stand still under the hold that open takes, and the ad's countdown
            // with it.
            p->self->tick(Time::unscaledDeltaTime());
        }
    }
};

}  // namespace

// Builds the whole tree once, strip and panel inactive, and keeps references to the parts the
// refresh methods change. When root is gone, as after an engine reset, the next call builds it
// anew.
void LocalAdProvider::Impl::buildOverlay() {
    if (root) {
        return;
    }
    GameObject* canvas = overlay::canvas("AdOverlay", overlay::kAdsOrder);
    root = canvas;
    canvas->AddComponent<AdOverlayDriver>()->impl = self->impl_;
    Transform* top = canvas->transform();

    GameObject* strip = overlay::object("Banner", top);
    overlay::rect(strip)->Place({0.5f, 0}, {0, 0}, kBannerSize);
    overlay::image(strip, kBannerBack, "", true);
    GameObject* area = overlay::object("BannerContent", strip->transform());
    overlay::rect(area)->Stretch({6, 6}, {-6, -6});
    strip->SetActive(false);
    bannerStrip = strip;
    bannerArea = area;

    GameObject* p = overlay::object("FullScreenAd", top);
    overlay::rect(p)->Stretch();
    overlay::image(p, LocalAdProvider::kBackdrop, "", true);

    GameObject* content = overlay::object("AdContent", p->transform());
    overlay::rect(content)->Stretch({80, 150}, {-80, -150});
    creativeArea = content;

    GameObject* badge = overlay::object("AdBadge", p->transform());
    overlay::rect(badge)->Place({0, 1}, {70, -50}, {120, 64});
    overlay::image(badge, kBadge, "pill", false);
    GameObject* badgeText = overlay::object("Caption", badge->transform());
    overlay::rect(badgeText)->Stretch();
    overlay::text(badgeText, "AD", 38, TextAnchor::MiddleCenter, kDarkInk);

    GameObject* count = overlay::object("Countdown", p->transform());
    overlay::rect(count)->Place({1, 1}, {-180, -50}, {700, 70});
    countdown = overlay::text(count, "", 46, TextAnchor::MiddleRight, kInk);

    GameObject* closeObj = overlay::object("CloseAd", p->transform());
    overlay::rect(closeObj)->Place({1, 1}, {-50, -40}, {96, 96});
    overlay::image(closeObj, kCloseBack, "pill", true);
    auto* closeBtn = closeObj->AddComponent<Button>();
    GameObject* cross = overlay::object("Cross", closeObj->transform());
    overlay::rect(cross)->Stretch({20, 20}, {-20, -20});
    overlay::image(cross, kInk, "icon_close", false);
    LocalAdProvider* owner = self;
    // The button can outlive the provider, so owner is used only while the Impl still locks.
    std::weak_ptr<Impl> weak = self->impl_;
    closeBtn->onClick.addListener(closeBtn, [owner, weak] {
        if (weak.lock()) {
            owner->pressClose();
        }
    });
    closeButton = closeObj;

    GameObject* track = overlay::object("Progress", p->transform());
    overlay::rect(track)->Place({0.5f, 0}, {0, 70}, {1600, 14});
    overlay::image(track, kTrack, "", false);
    GameObject* bar = overlay::object("Fill", track->transform());
    overlay::rect(bar)->Stretch();
    Image* barImage = overlay::image(bar, kBadge, "", false);
    barImage->type = Image::Type::Filled;
    barImage->fillMethod = Image::FillMethod::Horizontal;
    barImage->setFillAmount(0);
    progressTrack = track;
    progress = barImage;

    p->SetActive(false);
    panel = p;
}

// Brings the strip in line with bannerWanted and the stock. It runs every tick, so it rebuilds
// content and switches the strip only on a change.
void LocalAdProvider::Impl::refreshBanner() {
    const bool visible = bannerWanted && banner.stock == Stock::Ready;
    // Hiding a banner that was never built must not create the overlay.
    if (!visible && !bannerStrip) {
        return;
    }
    buildOverlay();
    if (visible) {
        // The strip follows the window's width; its content is made again for a new width.
        const float width = bannerWidthFor(root->GetComponent<Canvas>()->canvasSize().x);
        RectTransform* strip = overlay::rect(bannerStrip.get());
        // An empty area is a newly built strip, which needs its first fill even if the width
        // already matches. Content survives hiding, so displaying it again at the same width does
        // not call the creative.
        if (strip->sizeDelta().x != width || bannerArea->transform()->childCount() == 0) {
            strip->setSizeDelta({width, kBannerSize.y});
            for (Transform* child : bannerArea->transform()->children()) {
                Destroy(child->gameObject());
            }
            GameObject* content = overlay::object("Creative", bannerArea->transform());
            overlay::rect(content)->Stretch();
            fill(AdFormat::Banner, content->transform());
        }
    }
    if (bannerStrip->activeSelf() != visible) {
        bannerStrip->SetActive(visible);
    }
}

// Callers must first check that no ad is showing. The time hold and input capture taken here last
// until close, so every open needs one.
void LocalAdProvider::Impl::open(AdFormat f) {
    buildOverlay();
    showing = true;
    format = f;
    elapsed = 0;
    length = f == AdFormat::RewardedVideo ? std::max(0.0f, LocalAdSettings::current().videoSeconds) : 0.0f;
    // The game stands still behind the ad, as it does on a phone when the ad covers it.
    Time::hold(TimeHold::Ad);
    // It takes every input too; the back key closes it where closing is allowed, and does nothing else.
    Input::capture([owner = self, weak = std::weak_ptr<Impl>(self->impl_)] {
        if (weak.lock()) {
            owner->pressClose();
        }
    });
    // The previous ad's content stayed under the hidden panel until now.
    for (Transform* child : creativeArea->transform()->children()) {
        Destroy(child->gameObject());
    }
    GameObject* area = overlay::object("Creative", creativeArea->transform());
    overlay::rect(area)->Stretch();
    fill(f, area->transform());
    panel->SetActive(true);
    // Without this the panel would show the previous ad's countdown and button until the next
    // tick.
    refreshPanel();
    Debug::Log(f == AdFormat::RewardedVideo ? "ads: rewarded video showing" : "ads: interstitial showing");
}

// Copes with a missing panel: an engine reset may have taken the overlay, but the time hold and
// input capture must still be given up.
void LocalAdProvider::Impl::close() {
    showing = false;
    if (panel) {
        panel->SetActive(false);
    }
    Time::release(TimeHold::Ad);
    Input::endCapture();
}

void LocalAdProvider::Impl::refreshPanel() {
    if (!panel) {
        return;
    }
    const LocalAdSettings& s = LocalAdSettings::current();
    if (format == AdFormat::RewardedVideo) {
        const float left = std::max(0.0f, length - elapsed);
        // Rounded up, so 0 appears only at the very end: with length 30 and elapsed 29.2, 0.8 is
        // left and the text says 1 s.
        countdown->setText("Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s");
        progressTrack->SetActive(true);
        // 7.5 of 30 seconds gives 0.25; a length of 0 counts as full instead of dividing by zero.
        progress->setFillAmount(length > 0 ? elapsed / length : 1.0f);
        closeButton->SetActive(true);
    } else {
        // With a delay of 5, elapsed 3.2 leaves 1.8 and the text says 2; from 5 on it is empty and
        // the button appears.
        const bool closable = elapsed >= s.interstitialCloseDelay;
        const float left = std::max(0.0f, s.interstitialCloseDelay - elapsed);
        countdown->setText(closable ? "" : "Close in " + std::to_string(static_cast<int>(std::ceil(left))));
        progressTrack->SetActive(false);
        closeButton->SetActive(closable);
    }
}

// Keeps kBannerClearCorner free on both sides where it can: a narrow canvas still gets
// kBannerMinWidth, a wide one at most kBannerSize.x.
float LocalAdProvider::bannerWidthFor(float canvasWidth) {
    return std::clamp(canvasWidth - 2 * kBannerClearCorner, kBannerMinWidth, kBannerSize.x);
}

LocalAdProvider::LocalAdProvider() : impl_(std::make_shared<Impl>()) {
    impl_->self = this;
}

LocalAdProvider::~LocalAdProvider() {
    // Otherwise the game would stay held and its input captured once the provider is gone.
    if (impl_->showing) {
        impl_->close();
    }
    // The overlay is left to the engine: its driver sees the provider gone and does nothing.
}

void LocalAdProvider::validateIntegration() {
    Debug::Log("ads: local provider, the game's own ads; nothing is downloaded");
}

void LocalAdProvider::init(const std::string& appKey) {
    if (impl_->initialised) {
        return;
    }
    impl_->initialised = true;
    Debug::Log("ads: initialised for application " + appKey);
}

void LocalAdProvider::onApplicationPause(bool paused) {
    impl_->appPaused = paused;
}

// The requested size and position are ignored: refreshBanner sets the width and buildOverlay the
// place.
void LocalAdProvider::loadBanner(BannerSize, BannerPosition) {
    impl_->startLoad(impl_->banner, "banner");
}

void LocalAdProvider::displayBanner() {
    impl_->bannerWanted = true;
    impl_->refreshBanner();
}

void LocalAdProvider::hideBanner() {
    impl_->bannerWanted = false;
    impl_->refreshBanner();
}

void LocalAdProvider::loadInterstitial() {
    impl_->startLoad(impl_->interstitial, "interstitial");
}

// Stays true while another ad covers the screen; showInterstitial checks for that itself.
bool LocalAdProvider::isInterstitialReady() {
    return impl_->interstitial.stock == Stock::Ready;
}

void LocalAdProvider::showInterstitial() {
    if (impl_->showing || impl_->interstitial.stock != Stock::Ready) {
        Debug::Log("ads: no interstitial to show");
        return;
    }
    impl_->interstitial = {};
    impl_->open(AdFormat::Interstitial);
}

// Needs no earlier load, unlike the demand-only videos.
bool LocalAdProvider::isRewardedVideoAvailable() {
    return impl_->canFill() && !impl_->showing;
}

void LocalAdProvider::showRewardedVideo() {
    if (impl_->showing) {
        raiseShowFailed({ad_error::kAlreadyShowing, "an ad is already showing"});
        return;
    }
    if (!isRewardedVideoAvailable()) {
        raiseShowFailed(impl_->noFillError());
        return;
    }
    impl_->open(AdFormat::RewardedVideo);
}

void LocalAdProvider::loadDemandOnlyInterstitial(const std::string& instanceId) {
    // The first load of an id creates its entry, which stays with stock None if the load is
    // refused.
    impl_->startLoad(impl_->demandInterstitials[instanceId], "demand-only interstitial");
}

bool LocalAdProvider::isDemandOnlyInterstitialReady(const std::string& instanceId) {
    // Asking about an unknown id must not add an entry, as operator[] would.
    auto it = impl_->demandInterstitials.find(instanceId);
    return it != impl_->demandInterstitials.end() && it->second.stock == Stock::Ready;
}

void LocalAdProvider::showDemandOnlyInterstitial(const std::string& instanceId) {
    if (impl_->showing || !isDemandOnlyInterstitialReady(instanceId)) {
        Debug::Log("ads: no demand-only interstitial " + instanceId + " to show");
        return;
    }
    impl_->demandInterstitials.erase(instanceId);
    impl_->open(AdFormat::Interstitial);
}

void LocalAdProvider::loadDemandOnlyRewardedVideo(const std::string& instanceId) {
    impl_->startLoad(impl_->demandRewarded[instanceId], "demand-only rewarded video");
}

bool LocalAdProvider::isDemandOnlyRewardedVideoAvailable(const std::string& instanceId) {
    auto it = impl_->demandRewarded.find(instanceId);
    return !impl_->showing && it != impl_->demandRewarded.end() && it->second.stock == Stock::Ready;
}

// Goes by the stock, not by canFill, so a video loaded earlier still plays after the network is
// lost.
void LocalAdProvider::showDemandOnlyRewardedVideo(const std::string& instanceId) {
    if (!isDemandOnlyRewardedVideoAvailable(instanceId)) {
        raiseShowFailed(impl_->showing ? AdError{ad_error::kAlreadyShowing, "an ad is already showing"}
                                       : impl_->noFillError());
        return;
    }
    impl_->demandRewarded.erase(instanceId);
    impl_->open(AdFormat::RewardedVideo);
}

bool LocalAdProvider::initialised() const {
    return impl_->initialised;
}

bool LocalAdProvider::bannerVisible() const {
    return impl_->bannerStrip && impl_->bannerStrip->activeInHierarchy();
}

bool LocalAdProvider::fullScreenShowing() const {
    return impl_->showing;
}

AdFormat LocalAdProvider::fullScreenFormat() const {
    return impl_->format;
}

bool LocalAdProvider::closeButtonVisible() const {
    return impl_->showing && impl_->closeButton && impl_->closeButton->activeInHierarchy();
}

float LocalAdProvider::remainingSeconds() const {
    if (!impl_->showing || impl_->format != AdFormat::RewardedVideo) {
        return 0;
    }
    return std::max(0.0f, impl_->length - impl_->elapsed);
}

// The close button and the captured back key both end here, so the button's visibility decides for
// both: an interstitial ignores them until its delay is over, while a video can be closed early at
// the cost of its reward.
void LocalAdProvider::pressClose() {
    Impl& m = *impl_;
    if (!closeButtonVisible()) {
        return;
    }
    const bool forfeit = m.format == AdFormat::RewardedVideo;
    m.close();
    Debug::Log(forfeit ? "ads: rewarded video closed before its end" : "ads: interstitial closed");
    // Raised after close, so a handler asking for another ad does not find this one still showing.
    if (forfeit) {
        raiseShowFailed({ad_error::kClosedEarly, "the video was closed before its end"});
    }
}

void LocalAdProvider::tick(float unscaledDelta) {
    Impl& m = *impl_;
    // A negative delta must not lengthen waits or turn the countdown back.
    const float dt = std::max(0.0f, unscaledDelta);
    Impl::advance(m.banner, dt);
    Impl::advance(m.interstitial, dt);
    for (auto* loads : {&m.demandInterstitials, &m.demandRewarded}) {
        for (auto& [id, load] : *loads) {
            Impl::advance(load, dt);
        }
    }
    // Comes after the loads, so a banner that just became Ready appears in this same tick.
    m.refreshBanner();
    if (!m.showing) {
        return;
    }
    m.elapsed += dt;
    // With a length of 0 the first tick after open already grants the reward.
    if (m.format == AdFormat::RewardedVideo && m.elapsed >= m.length) {
        m.close();
        Debug::Log("ads: rewarded video watched to its end");
        raiseRewarded({"DefaultRewardedVideo", "Reward", 1});
        // The handler may have opened another ad, whose panel open has already refreshed.
        return;
    }
    m.refreshPanel();
}
