/*
 * Registers BuildAdCreative with LocalAdProvider before creating the object that carries the
 * AdsController, and gives the store links component an object of its own.
 */
#include "game/content/screens/ads_content.h"

#include "engine/core/game_object.h"
#include "engine/platform/local_ad_provider.h"
#include "game/ads/ads_controller.h"
#include "game/content/screens/ad_creatives.h"
#include "game/frontend/rate_us_share.h"

namespace content {

void BuildAdsController() {
    LocalAdProvider::setCreative(BuildAdCreative);
    GameObject::Create("AdsController")->AddComponent<AdsController>();
}

void BuildStoreLinks() {
    GameObject::Create("RateUS_Share")->AddComponent<RateUS_Share>();
}

}  // namespace content
