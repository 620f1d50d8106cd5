#pragma once
// The ad messages the scenes send to the host and the bridge groups they register in.
namespace game::ads {

inline constexpr const char* kHideAd = "hideAd";
inline constexpr const char* kShowAd = "showAd";
inline constexpr const char* kLoadBanner = "loadAdMobBanner";
inline constexpr const char* kRequestInterstitial = "requestAdMobInterstitial";
inline constexpr const char* kLoadInterstitial = "loadAdMobInterstitial";
inline constexpr const char* kReturnFromBanner = "returnFromBanner";
inline constexpr const char* kReturnFromAD = "returnFromAD";
inline constexpr const char* kOnCloseReturn = "onCloseReturn";
inline constexpr const char* kBannerGroup = "bannerSel";
inline constexpr const char* kAdGroup = "AdSelectors";

// Sends name with the parameters {"bundleid": "loadADMob"}.
void sendAdRequest(const char* name);
// Sends name without parameters.
void sendAdSignal(const char* name);

}  // namespace game::ads
