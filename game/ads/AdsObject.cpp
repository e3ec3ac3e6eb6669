#include "game/ads/AdsObject.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Widgets.h"
#include "game/ads/Admob.h"
#include "game/ads/AdsPluginScript.h"
#include "game/ads/NativeAdsScript.h"

namespace game::ads {

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec4;

GameObject* Box(engine::World& w, GameObject* parent, const std::string& name, Vec2 position, Vec2 size,
                Vec4 color) {
    GameObject* o = w.CreateObject(name, parent);
    o->AddComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, position, size);
    o->AddComponent<engine::Image>()->color = color;
    return o;
}

engine::Text* Label(engine::World& w, GameObject* parent, const std::string& name, const std::string& text,
                    Vec2 position, Vec2 size, int fontSize) {
    GameObject* o = w.CreateObject(name, parent);
    o->AddComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, position, size);
    auto* t = o->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    return t;
}

engine::Button* ButtonAt(engine::World& w, GameObject* parent, const std::string& name,
                         const std::string& label, Vec2 position, Vec4 color) {
    GameObject* o = Box(w, parent, name, position, {360, 110}, color);
    auto* b = o->AddComponent<engine::Button>();
    GameObject* text = w.CreateObject("Text", o);
    text->AddComponent<engine::RectTransform>()->Stretch();
    auto* t = text->AddComponent<engine::Text>();
    t->text = label;
    t->fontSize = 44;
    t->bold = true;
    return b;
}

// A hidden full-canvas layer that dims the game and takes every touch, with a panel on it.
GameObject* Dialog(engine::World& w, GameObject* canvas, const std::string& name, Vec2 panelSize) {
    GameObject* layer = w.CreateObject(name, canvas);
    layer->AddComponent<engine::RectTransform>()->Stretch();
    layer->AddComponent<engine::Image>()->color = {0, 0, 0, 0.6f};
    Box(w, layer, "Panel", {0, 0}, panelSize, {0.12f, 0.14f, 0.19f, 1});
    layer->SetActive(false);
    return layer;
}

}  // namespace

engine::GameObject* BuildAdsObject(engine::World& w) {
    engine::World::BuildScope scope(w);  // wire everything before the facade wakes
    GameObject* root = w.CreateObject("AdsManager");
    auto* facade = root->AddComponent<AdsPluginScript>();
    root->AddComponent<Admob>();

    GameObject* canvas = w.CreateObject("AdsCanvas", root);
    canvas->AddComponent<engine::Canvas>()->sortOrder = 1000;
    canvas->AddComponent<engine::RectTransform>()->Stretch();

    GameObject* consent = Dialog(w, canvas, "ConsentDialog", {1200, 700});
    GameObject* consentPanel = consent->Find("Panel");
    Label(w, consentPanel, "ConsentTitle", "Your privacy", {0, -250}, {1100, 100}, 60)->bold = true;
    Label(w, consentPanel, "ConsentText",
          "We show ads to keep this game free. May our ad partners use data from this device to show ads "
          "that suit you? You can read how in our privacy policy.",
          {0, -60}, {1050, 260}, 38);
    ButtonAt(w, consentPanel, "AcceptButton", "ACCEPT", {220, 220}, {0.2f, 0.7f, 0.3f, 1})
        ->AddCall(facade, "AcceptedGDPR");
    ButtonAt(w, consentPanel, "DeclineButton", "DECLINE", {-220, 220}, {0.45f, 0.45f, 0.5f, 1})
        ->AddCall(facade, "DoNotAcceptGDPR");

    GameObject* privacy = Dialog(w, canvas, "PrivacyDialog", {1300, 800});
    GameObject* privacyPanel = privacy->Find("Panel");
    Label(w, privacyPanel, "PrivacyTitle", "Privacy", {0, -300}, {1200, 100}, 60)->bold = true;
    Label(w, privacyPanel, "PrivacyText",
          "This game shows ads from an ad network and its partners. With your consent they may use an "
          "identifier of this device to choose the ads; without it they show ads that do not depend on you. "
          "Your answer is kept on this device.",
          {0, -40}, {1150, 360}, 36);
    engine::Ref<GameObject> privacyRef(privacy);
    ButtonAt(w, privacyPanel, "PrivacyCloseButton", "CLOSE", {0, 290}, {0.2f, 0.5f, 0.8f, 1})
        ->onClick.Add([privacyRef] {
            if (GameObject* p = privacyRef.get()) p->SetActive(false);
        });

    GameObject* popup = w.CreateObject("RewardedNotAvailablePopup", canvas);
    popup->AddComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {1000, 260});
    popup->AddComponent<engine::Image>()->color = {0.1f, 0.1f, 0.12f, 0.92f};
    Label(w, popup, "PopupText", "No video available right now. Please try again later.", {0, 0}, {940, 200},
          42);
    popup->SetActive(false);

    facade->consentDialog = consent;
    facade->privacyDialog = privacy;
    facade->rewardedNoAvailablePopup = popup;
    facade->privacyPolicyURL = "https://example.com/roadhaul/privacy";
    return root;
}

engine::GameObject* BuildNativeAdPanel(engine::World& w, GameObject* parent, float anchorX, float anchorY) {
    engine::World::BuildScope scope(w);  // wired before the panel wakes and asks for its first ad
    GameObject* root = w.CreateObject("NativeAdPanel", parent);
    root->AddComponent<engine::RectTransform>()->Place({anchorX, anchorY}, {0, 0}, {620, 240});
    root->AddComponent<engine::Image>()->color = {0.96f, 0.96f, 0.93f, 1};
    auto* group = root->AddComponent<engine::CanvasGroup>();
    group->alpha = 0;
    group->interactable = false;
    auto* panel = root->AddComponent<NativeAdsScript>();

    auto raw = [&](const std::string& name, Vec2 position, Vec2 size) {
        GameObject* o = w.CreateObject(name, root);
        o->AddComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, position, size);
        return o->AddComponent<engine::RawImage>();
    };
    panel->nativeAdCanvas = group;
    panel->nativeAdIconImage = raw("NativeAdIcon", {-230, -40}, {120, 120});
    panel->nativeAdIconImage->gameObject().SetActive(false);
    panel->nativeAdChoicesAdImage = raw("NativeAdChoices", {290, -100}, {30, 30});
    panel->nativeAdHeadingText = Label(w, root, "NativeAdHeadline", "", {70, -80}, {440, 50}, 32);
    panel->nativeAdHeadingText->bold = true;
    panel->nativeAdAdvertiserText = Label(w, root, "NativeAdAdvertiser", "", {70, -35}, {440, 36}, 24);
    panel->nativeAdBodyText = Label(w, root, "NativeAdBody", "", {70, 30}, {440, 90}, 24);
    panel->nativeAdStoreText = Label(w, root, "NativeAdStore", "", {-230, 70}, {140, 36}, 22);
    return root;
}

}  // namespace game::ads
