#pragma once

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game::ads {

// The boot scene's ad object, as the editor would lay it out: AdsPluginScript and Admob on one
// root that survives every scene load, and under it a canvas drawn above the game with the
// consent dialog ("ConsentDialog": "AcceptButton", "DeclineButton"), the privacy dialog
// ("PrivacyDialog": "PrivacyCloseButton") and the "RewardedNotAvailablePopup", all hidden.
// Call it from the boot scene's builder; returns the root, "AdsManager".
engine::GameObject* BuildAdsObject(engine::World& world);

// A native ad panel ("NativeAdPanel") under `parent`, centred on `anchor` of it: icon, ad-choices
// logo, headline, advertiser, store and body, transparent until its first ad arrives.
engine::GameObject* BuildNativeAdPanel(engine::World& world, engine::GameObject* parent, float anchorX,
                                       float anchorY);

}  // namespace game::ads
