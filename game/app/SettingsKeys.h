#pragma once
// Every key the game keeps in the persisted key-value store, spelled as stored
// (the host reads the same keys, so the spellings "laodingImages" and "...Responce" stay).
namespace game::keys {

inline constexpr const char* kScaleY = "scaleY";                  // bool: a banner height is known
inline constexpr const char* kAdData = "adData";                  // int: banner height, device pixels
inline constexpr const char* kSoundState = "soundState";          // bool: music on
inline constexpr const char* kEffectState = "effectState";        // bool: effects on
inline constexpr const char* kFirstStart = "firstStart";          // bool: read by the host only
inline constexpr const char* kTouchState = "touchState";          // bool: scene touches enabled
inline constexpr const char* kBannerAllowed = "bannerAllowed";    // bool: the main menu was shown
inline constexpr const char* kUseCase = "useCase";                // int: interstitial timing case
inline constexpr const char* kLoad = "load";                      // int: loading-bar seconds
inline constexpr const char* kShow = "show";                      // int: seconds before the show step
inline constexpr const char* kIsAdLoaded = "isAdLoaded";          // bool: read by the host only
inline constexpr const char* kIsAdShowing = "isAdShowing";        // bool: promotion overlay up
inline constexpr const char* kIsOnMain = "isOnMain";              // bool: the main menu is running
inline constexpr const char* kIsOnLoading = "isOnLoading";        // bool: loading screen up
inline constexpr const char* kCurrScene = "currScene";            // int: last level's position
inline constexpr const char* kColorVal = "colorVal";              // int: read by the host only
inline constexpr const char* kStyleVal = "styleVal";              // int: read by the host only
inline constexpr const char* kLoadingImages = "laodingImages";    // bool: promotion downloads running
inline constexpr const char* kDownloadAdImageComplete = "downloadAdImageComplete";
inline constexpr const char* kDownloadExitImageComplete = "downloadExitImageComplete";
inline constexpr const char* kDownloadThumbImageComplete = "downloadThumbImageComplete";
inline constexpr const char* kRulesMetaResponce = "rulesMetaResponce";          // string
inline constexpr const char* kRulesExitMetaResponce = "rulesExitMetaResponce";  // string
inline constexpr const char* kExitImagePath = "exitImagePath";    // string
inline constexpr const char* kAdImagePath = "adImagePath";        // string
inline constexpr const char* kNewImagePath = "newImagePath";      // string

// Marks an empty promotion text or path.
inline constexpr const char* kNull = "NULL";

}  // namespace game::keys
