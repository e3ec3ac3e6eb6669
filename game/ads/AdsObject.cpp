/*
 * Builds two object trees in code: the persistent ads root with its dialogs and popup, and a panel
 * for a native ad. Each builder opens a BuildScope first, creates objects and components, and then
 * stores pointers to them in the script that will drive them. The scripts wake only after that, so
 * they find their references set. Buttons reach the facade by method name, while the privacy
 * dialog's close button runs a small lambda of its own.
 */
#include "game/ads/AdsObject.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Widgets.h"
#include "game/ads/Admob.h"
#include "game/ads/AdsPluginScript.h"
#include "game/ads/NativeAdsScript.h"
#include "game/common/WidgetKit.h"

namespace game::ads {

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec4;

}  // namespace

engine::GameObject* BuildAdsObject(engine::World& w) {
    engine::World::BuildScope scope(w);  // wire everything before the facade wakes
    GameObject* root = w.CreateObject("AdsManager");
    auto* facade = root->AddComponent<AdsPluginScript>();
    root->AddComponent<Admob>();

    // A child of the root, so the dialogs and the popup live exactly as long as the facade that
    // points to them.
    GameObject* canvas = w.CreateObject("AdsCanvas", root);
    // Drawn over canvases with a lower sort order, so game canvases should stay below 1000.
    canvas->AddComponent<engine::Canvas>()->sortOrder = 1000;
    canvas->AddComponent<engine::RectTransform>()->Stretch();

    GameObject* consent = kit::Dialog(w, canvas, "ConsentDialog", {1200, 700});
    // Relies on kit::Dialog making a child named "Panel"; the labels and buttons are placed inside
    // it.
    GameObject* consentPanel = consent->Find("Panel");
    kit::Label(w, consentPanel, "ConsentTitle", "Your privacy", {{0.5f, 0.5f}, {0, -250}, {1100, 100}}, 60)
        ->bold = true;
    kit::Label(
        w, consentPanel, "ConsentText",
        "We show ads to keep this game free. May our ad partners use data from this device to show ads "
        "that suit you? You can read how in our privacy policy.",
        {{0.5f, 0.5f}, {0, -60}, {1050, 260}}, 38);
    // Offsets are from the panel's centre, with y growing downwards: the title sits at -250 and
    // the buttons at 220. With a width of 360, this button spans x 40 to 400 and its neighbour
    // -400 to -40, which leaves a gap of 80. The call is bound by name, so renaming the facade's
    // method means changing the string too.
    kit::Button(w, consentPanel,
                {.name = "AcceptButton",
                 .label = "ACCEPT",
                 .at = {{0.5f, 0.5f}, {220, 220}, {360, 110}},
                 .colour = {0.2f, 0.7f, 0.3f, 1},
                 .fontSize = 44})
        ->AddCall(facade, "AcceptedGDPR");
    kit::Button(w, consentPanel,
                {.name = "DeclineButton",
                 .label = "DECLINE",
                 .at = {{0.5f, 0.5f}, {-220, 220}, {360, 110}},
                 .colour = {0.45f, 0.45f, 0.5f, 1},
                 .fontSize = 44})
        ->AddCall(facade, "DoNotAcceptGDPR");

    GameObject* privacy = kit::Dialog(w, canvas, "PrivacyDialog", {1300, 800});
    GameObject* privacyPanel = privacy->Find("Panel");
    kit::Label(w, privacyPanel, "PrivacyTitle", "Privacy", {{0.5f, 0.5f}, {0, -300}, {1200, 100}}, 60)->bold =
        true;
    kit::Label(
        w, privacyPanel, "PrivacyText",
        "This game shows ads from an ad network and its partners. With your consent they may use an "
        "identifier of this device to choose the ads; without it they show ads that do not depend on you. "
        "Your answer is kept on this device.",
        {{0.5f, 0.5f}, {0, -40}, {1150, 360}}, 36);
    // The click handler may outlive the dialog, so it holds a Ref and does nothing once the dialog
    // is gone.
    engine::Ref<GameObject> privacyRef(privacy);
    kit::Button(w, privacyPanel,
                {.name = "PrivacyCloseButton",
                 .label = "CLOSE",
                 .at = {{0.5f, 0.5f}, {0, 290}, {360, 110}},
                 .colour = {0.2f, 0.5f, 0.8f, 1},
                 .fontSize = 44})
        ->onClick.Add([privacyRef] {
            if (GameObject* p = privacyRef.get()) p->SetActive(false);
        });

    // Put together by hand rather than by kit::Dialog, so it has to be switched off here to start
    // hidden.
    GameObject* popup = w.CreateObject("RewardedNotAvailablePopup", canvas);
    popup->AddComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {1000, 260});
    popup->AddComponent<engine::Image>()->color = {0.1f, 0.1f, 0.12f, 0.92f};
    kit::Label(w, popup, "PopupText", "No video available right now. Please try again later.",
               {{0.5f, 0.5f}, {0, 0}, {940, 200}}, 42);
    popup->SetActive(false);

    // Must be set before the scope ends, because the facade wakes then.
    facade->consentDialog = consent;
    facade->privacyDialog = privacy;
    facade->rewardedNoAvailablePopup = popup;
    facade->privacyPolicyURL = "https://example.com/roadhaul/privacy";
    return root;
}

// The anchor is a point on the parent given as fractions, so 0.5 and 0.5 put the panel's centre on
// the parent's centre.
engine::GameObject* BuildNativeAdPanel(engine::World& w, GameObject* parent, float anchorX, float anchorY) {
    engine::World::BuildScope scope(w);  // wired before the panel wakes and asks for its first ad
    GameObject* root = w.CreateObject("NativeAdPanel", parent);
    root->AddComponent<engine::RectTransform>()->Place({anchorX, anchorY}, {0, 0}, {620, 240});
    root->AddComponent<engine::Image>()->color = {0.96f, 0.96f, 0.93f, 1};
    auto* group = root->AddComponent<engine::CanvasGroup>();
    // Hidden by alpha instead of being switched off, because NativeAdsScript sits on this same
    // object and has to wake to ask for an ad. While transparent it also takes no input.
    group->alpha = 0;
    group->interactable = false;
    auto* panel = root->AddComponent<NativeAdsScript>();

    // Makes an image child placed from the panel's centre. The icon spans x -290 to -170 and the
    // text column starts at -150, which leaves 20 between them.
    auto raw = [&](const std::string& name, Vec2 position, Vec2 size) {
        GameObject* o = w.CreateObject(name, root);
        o->AddComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, position, size);
        return o->AddComponent<engine::RawImage>();
    };
    panel->nativeAdCanvas = group;
    panel->nativeAdIconImage = raw("NativeAdIcon", {-230, -40}, {120, 120});
    // Only the icon's own object starts switched off; the ad-choices image stays active and is
    // hidden by the group's alpha alone.
    panel->nativeAdIconImage->gameObject().SetActive(false);
    panel->nativeAdChoicesAdImage = raw("NativeAdChoices", {290, -100}, {30, 30});
    // The four labels start empty and are handed to the script, which needs these pointers to fill
    // them in.
    panel->nativeAdHeadingText =
        kit::Label(w, root, "NativeAdHeadline", "", {{0.5f, 0.5f}, {70, -80}, {440, 50}}, 32);
    panel->nativeAdHeadingText->bold = true;
    panel->nativeAdAdvertiserText =
        kit::Label(w, root, "NativeAdAdvertiser", "", {{0.5f, 0.5f}, {70, -35}, {440, 36}}, 24);
    panel->nativeAdBodyText =
        kit::Label(w, root, "NativeAdBody", "", {{0.5f, 0.5f}, {70, 30}, {440, 90}}, 24);
    panel->nativeAdStoreText =
        kit::Label(w, root, "NativeAdStore", "", {{0.5f, 0.5f}, {-230, 70}, {140, 36}}, 22);
    return root;
}

}  // namespace game::ads
