#include "app/ad_preview.h"

#include "build_info.h"
#include "engine/platform/ad_provider.h"
#include "engine/platform/device_services.h"
#include "engine/platform/local_ad_provider.h"

namespace app {

const std::vector<std::string>& adPreviewKinds() {
    static const std::vector<std::string> kinds{"rewarded", "interstitial", "banner", "toast"};
    return kinds;
}

void showAdPreview(const std::string& kind) {
    AdProvider& ads = Ads::agent();
    ads.init(build_info::kAdsAppKey);
    // No wait for a load: the picture is of the ad itself.
    LocalAdSettings::current().loadSeconds = 0;
    if (kind == "rewarded") {
        ads.showRewardedVideo();
    } else if (kind == "interstitial") {
        ads.loadInterstitial();
        ads.showInterstitial();
    } else if (kind == "banner" || kind == "toast") {
        // A toast sits above the banner; the picture shows both.
        ads.loadBanner(BannerSize::Standard, BannerPosition::Bottom);
        ads.displayBanner();
        if (kind == "toast") {
            Toast::show("Video Ad Not Available");
        }
    }
}

}  // namespace app
