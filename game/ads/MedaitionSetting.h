#pragma once
#include <string>
#include <vector>

namespace game::ads {

// The identifiers under which the game is known to the ad network: the one place to replace
// them for a deployment. These are the stand-in network's test identifiers (publisher
// 0000000000009999), which it accepts and fills by its delivery policy.
class MedaitionSetting {
public:
    MedaitionSetting() {}

    static inline const std::string admobAppId = "adnetw-pub-0000000000009999~0000000001";
    static inline const std::vector<std::string> admobAppOpenAdId = {
        "adnetw-pub-0000000000009999/0000000101",
        "adnetw-pub-0000000000009999/0000000102",
        "adnetw-pub-0000000000009999/0000000103",
    };
    static inline const std::vector<std::string> admobBannerAdId = {
        "adnetw-pub-0000000000009999/0000000201",
        "adnetw-pub-0000000000009999/0000000202",
        "adnetw-pub-0000000000009999/0000000203",
    };
    static inline const std::vector<std::string> admobIntertetitalAdId = {
        "adnetw-pub-0000000000009999/0000000301",
        "adnetw-pub-0000000000009999/0000000302",
        "adnetw-pub-0000000000009999/0000000303",
    };
    // One unit three times: stepping through the list retries the same unit.
    static inline const std::vector<std::string> admobRewardedAdId = {
        "adnetw-pub-0000000000009999/0000000401",
        "adnetw-pub-0000000000009999/0000000401",
        "adnetw-pub-0000000000009999/0000000401",
    };
    // Empty: these requests go out without a unit until a deployment supplies one.
    static inline const std::string admobRectangleAdId = "";
    static inline const std::string admobNativeAdId = "";
};

}  // namespace game::ads
