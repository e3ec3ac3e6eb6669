/*
 * Builds the objects of the main menu, the garage and the level selection in a given World. Each
 * build function makes the screen's controller, then a canvas with labels, buttons and panels, and
 * stores in the controller's fields the objects it has to work with. Buttons reach the controllers
 * through a target and the name of a method. The order of creation carries meaning: panels made
 * later draw over earlier widgets and take their clicks, and some children are found by their
 * index. Two overloads read a content file first and still build their screen when it cannot be
 * loaded.
 */
#include "game/scenes/MenuScenes.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/AnimationCurve.h"
#include "engine/core/Camera.h"
#include "engine/core/Debug.h"
#include "engine/core/Material.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/tween/TextTween.h"
#include "game/ads/AdsObject.h"
#include "game/common/AudioControlls.h"
#include "game/common/WidgetKit.h"
#include "game/level/Rotator.h"
#include "game/menus/LevelsSelection.h"
#include "game/menus/MainMenuCameraController.h"
#include "game/menus/MainMenue.h"
#include "game/menus/MenuKeys.h"
#include "game/menus/SettingsPanel.h"
#include "game/menus/TruckInfoScript.h"
#include "game/menus/TrucksSelection.h"
#include "game/progress/ProgressKeys.h"
#include "game/scenes/LevelCatalogue.h"
#include "game/scenes/TruckModels.h"
#include "game/scenes/WorldKit.h"

namespace game {

using engine::GameObject;
using engine::Ref;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using engine::World;

namespace {

// Anchors as shares of the parent, with y growing downwards: the top is 0 and the bottom 1.
// Something anchored at the bottom or on the right therefore needs a negative offset to move
// inwards.
const Vec2 kCentre{0.5f, 0.5f}, kTop{0.5f, 0}, kTopLeft{0, 0}, kTopRight{1, 0}, kBottom{0.5f, 1},
    kBottomLeft{0, 1}, kBottomRight{1, 1}, kLeft{0, 0.5f}, kRight{1, 0.5f};
// Black at three quarters strength, so the screen still shows faintly behind a dialogue.
const Vec4 kDim{0, 0, 0, 0.75f};

// Adds a new source on each call, so one object can carry several. The caller gets it back to
// store it or to set it up further.
engine::AudioSource* Source(GameObject* on, const std::string& clip, float seconds) {
    auto* s = on->AddComponent<engine::AudioSource>();
    s->clip = engine::AudioClip::Silent(clip, seconds);
    return s;
}

// The scene's own sound player with the interface sounds the menus use.
AudioControlls* SoundPlayer(World& w) {
    GameObject* o = w.CreateObject("SoundPlayer");
    Source(o, "Radio", 0.5f);  // the player's first source is its radio and horn
    // These four are handed over field by field, so their order among themselves is free. Only the
    // Radio source has to be added before them.
    auto* sounds = o->AddComponent<AudioControlls>();
    sounds->playClip = Source(o, "Play", 0.2f);
    sounds->clickClip = Source(o, "Click", 0.1f);
    sounds->settingsClickClip = Source(o, "Settings click", 0.1f);
    sounds->truckselectbtn = Source(o, "Truck select", 0.1f);
    // from the menu's first frame; the next menu's player takes the same track up where it is
    auto* music = Source(w.CreateObject("MenuMusic"), "Menu music", 5);
    // The music sits on an object of its own, so it never counts among the sources of the sound
    // player. It also goes to the Music bus.
    music->loop = true;
    music->bus = engine::AudioBus::Music;
    music->playOnAwake = true;
    return sounds;
}

// The parts of a loading panel that a controller needs. The pointers are only carried from
// LoadingPanel to the controller's fields while the screen is being built.
struct Loading {
    GameObject* panel;
    engine::Slider* bar;
    engine::Text* percent;
};

// The bar runs from 0 to 100, the same scale as the percentage text below it. Each screen calls
// this after its other widgets, so that the opaque panel covers all of them once it is shown.
Loading LoadingPanel(World& w, GameObject* canvas) {
    GameObject* panel = kit::Panel(w, canvas, "LoadingPanel", {0.05f, 0.05f, 0.08f, 1}, false);
    kit::Label(w, panel, "LoadingTitle", "LOADING", {kCentre, {0, -80}, {600, 90}}, 56);
    auto* bar = kit::Slider(w, panel, "LoadingBar", {0, 100, 0, true}, {kCentre, {0, 40}, {900, 40}});
    auto* percent = kit::Label(w, panel, "LoadingPercentageText", " 0%", {kCentre, {0, 110}, {300, 60}});
    return {panel, bar, percent};
}

// A pop-up over the whole screen, so nothing behind it takes clicks.
GameObject* Dialog(World& w, GameObject* canvas, const std::string& name, const std::string& message) {
    GameObject* panel = kit::FitInCanvas(kit::Panel(w, canvas, name, kDim, false));
    // Must stay the first object made under the panel: callers fetch the box with GetChild(0) to
    // hang their buttons on it.
    GameObject* box = w.CreateObject(name + " Box", panel);
    box->AddComponent<engine::RectTransform>()->Place(kCentre, {0, 0}, {900, 480});
    box->AddComponent<engine::Image>()->color = {0.15f, 0.17f, 0.22f, 1};
    kit::Label(w, box, name + " Message", message, {kTop, {0, 60}, {820, 160}}, 52);
    return panel;
}

// An object's persistent call that shows another object, as the editor wires panels.
void ShowOnClick(engine::Button* button, GameObject* target) {
    // The handler keeps a Ref and looks the object up at each click, so a click does nothing once
    // the target can no longer be found.
    button->onClick.Add([ref = Ref<GameObject>(target)] {
        if (GameObject* o = ref.get()) o->SetActive(true);
    });
}

// The card of the truck the garage shows: its name, its price or "Owned", and its figures as bars
// against the largest of the catalogue's.
class ShownTruckName : public engine::Behaviour {
public:
    ROADHAUL_BEHAVIOUR(ShownTruckName);
    Ref<TrucksSelection> garage;
    Ref<engine::Text> label;
    Ref<engine::Text> price;
    std::array<Ref<engine::Slider>, 3> bars;    // top speed, engine power, mass
    // In the same order as the garage's trucks, because one index picks from both. A truck with no
    // entry here leaves the bars as they are.
    std::vector<std::array<float, 3>> figures;  // each truck's, as shares of the largest
    // Asks for the shown truck in each frame instead of being told about changes. The index is
    // static, shared by all TrucksSelection instances, so the garage reference is needed only for
    // its list of trucks.
    void Update() override {
        TrucksSelection* g = garage.get();
        if (!g) return;
        const int shown = TrucksSelection::vehicleIndex;
        // The index is checked before use. With an empty catalogue there is no truck to find, and
        // the card keeps the texts it was built with.
        engine::GameObject* truck = shown >= 0 && shown < static_cast<int>(g->trucks.size())
                                        ? g->trucks[static_cast<size_t>(shown)].get()
                                        : nullptr;
        if (!truck) return;
        // Text is written only when it differs, so a truck that stays on show does not set the
        // label anew in each frame.
        if (engine::Text* text = label.get(); text && text->text != truck->name()) text->text = truck->name();
        if (engine::Text* text = price.get()) {
            const auto* info = truck->GetComponent<TruckInfoScript>();
            // Ownership is read from the preferences each time, so a purchase changes the price to
            // "Owned" without anyone telling the card. Any value but 0 means owned.
            const bool owned = engine::Prefs().GetInt(keys::TruckKey(shown)) != 0;
            const std::string want = owned ? "Owned" : std::to_string(info ? info->price : 0) + " $";
            if (text->text != want) text->text = want;
        }
        if (static_cast<size_t>(shown) >= figures.size()) return;
        for (size_t i = 0; i < bars.size(); ++i)
            if (engine::Slider* bar = bars[i].get()) bar->setValue(figures[static_cast<size_t>(shown)][i]);
    }
};

// The name is passed apart from the spec, because the showroom's truck is built from a spec that
// is given no name.
GameObject* TruckModel(World& w, GameObject* parent, const std::string& name, const TruckSpec& spec) {
    GameObject* truck = w.CreateObject(name, parent);
    kit::BuildTruckLook(w, truck, spec);
    return truck;
}

}  // namespace

// Builds the title screen. The menu, the sound player and the back key's handler come first, since
// the buttons and the settings panel made further down need them.
void BuildMainMenu(World& w, const PanelFiller& dailyRewards) {
    auto* menu = w.CreateObject("MainMenue")->AddComponent<MainMenue>();
    AudioControlls* sounds = SoundPlayer(w);
    auto* keys = w.CreateObject("MenuKeys")->AddComponent<MenuKeys>();
    // The back key calls the same method as the Exit button, so both lead to the same question.
    keys->backTarget = menu;
    keys->backMethod = "Exitbtn";

    GameObject* showroom = w.CreateObject("Showroom");
    // One unit high and centred at -0.5, so its upper face lies at height 0.
    kit::Box(w, showroom, "Ground", {0, -0.5f, 0}, {60, 1, 60}, {0.3f, 0.35f, 0.3f, 1});
    // the first truck of the garage, in its figures and its look's defaults
    TruckSpec showroomTruck;
    showroomTruck.bodySize = {2.5f, 1, 8};
    showroomTruck.colour = {0.8f, 0.15f, 0.1f, 1};
    TruckModel(w, showroom, "ShowroomTruck", showroomTruck);

    auto* cameras = w.CreateObject("MenuCameras")->AddComponent<MainMenuCameraController>();
    // each view frames the truck in the middle, clear of the buttons at the sides and the bottom
    const Vec3 spots[] = {{0, 4, -14}, {12, 3, -6}, {-12, 3, 6}, {0, 17, 0.1f}};
    // Pitch, yaw and roll in degrees, each turning its camera back to the truck at the origin.
    // From {12, 3, -6}, a yaw of -60 looks towards negative x and positive z.
    const Vec3 looks[] = {{10, 0, 0}, {10, -60, 0}, {10, 120, 0}, {85, 0, 0}};
    // Lets the loop fill four separate fields by index. The spots, the looks, these fields and the
    // method names of the view buttons must all keep the same order.
    Ref<GameObject>* fields[] = {&cameras->cam1, &cameras->cam2, &cameras->cam3, &cameras->cam4};
    for (int i = 0; i < 4; ++i) {
        GameObject* cam = w.CreateObject("MenuCamera" + std::to_string(i + 1), &cameras->gameObject());
        cam->AddComponent<engine::Camera>();
        cam->transform().localPosition = spots[i];
        cam->transform().setLocalEulerAngles(looks[i]);
        // Only the first view starts active; the other cameras wait until they are chosen.
        cam->SetActive(i == 0);
        *fields[i] = cam;
    }

    GameObject* canvas = kit::Canvas(w, "Canvas");
    // below the top corners, so that a tall screen keeps it clear of the balance
    kit::Label(w, canvas, "Title", "ROADHAUL", {{0.5f, 0.2f}, {0, 0}, {900, 160}}, 120)->bold = true;
    menu->Earning = kit::Label(w, canvas, "EarningText", "0 $", {kTopRight, {-40, 40}, {420, 80}}, 56);

    // Methods are named by strings, which the compiler does not check against the class: renaming
    // a method of MainMenue means changing its name here as well.
    kit::Button(w, canvas,
                {.name = "PlayButton",
                 .label = "Play",
                 .at = {kLeft, {40, -120}, {420, 130}},
                 .target = menu,
                 .method = "PlayButton"});
    // The call named here only plays the click. Opening the panel is a second call, added further
    // down, because the panel does not exist yet.
    engine::Button* rewards = kit::Button(w, canvas,
                                          {.name = "DailyRewardsButton",
                                           .label = "Daily Rewards",
                                           .at = {kLeft, {40, 40}, {420, 110}},
                                           .target = sounds,
                                           .method = "PlayClickClipSound"});
    kit::Button(w, canvas,
                {.name = "ExitButton",
                 .label = "Exit",
                 .at = {kLeft, {40, 180}, {420, 110}},
                 .target = menu,
                 .method = "Exitbtn"});

    kit::Button(w, canvas,
                {.name = "PrivacyButton",
                 .label = "Privacy",
                 .at = {kTopLeft, {40, 40}, {280, 90}},
                 .target = menu,
                 .method = "OpenPrivacy"});
    kit::Button(w, canvas,
                {.name = "MoreGamesButton",
                 .label = "More Games",
                 .at = {kBottomRight, {-40, -40}, {300, 90}},
                 .target = menu,
                 .method = "OpenURL",
                 .arg = std::string("https://roadhaul.example/more-games")});
    // The row grows leftwards from the corner: More Games takes 40 to 340, Rate Us 360 to 640, and
    // Contact starts at 660, which leaves 20 between neighbours. A change to one width moves the
    // offsets of the buttons after it.
    kit::Button(w, canvas,
                {.name = "RateUsButton",
                 .label = "Rate Us",
                 .at = {kBottomRight, {-360, -40}, {280, 90}},
                 .target = menu,
                 .method = "OpenURL",
                 .arg = std::string("https://roadhaul.example/rate")});
    kit::Button(w, canvas,
                {.name = "ContactButton",
                 .label = "Contact",
                 .at = {kBottomRight, {-660, -40}, {280, 90}},
                 .target = menu,
                 .method = "OpenURL",
                 .arg = std::string("mailto:support@roadhaul.example")});

    const char* views[] = {"firstCamera", "secondCamera", "thirdCamera", "forthCamera"};
    // Two columns and two rows, where i % 2 gives the column and i / 2, in whole numbers, the row.
    // View 4 lands at x = 40 + 215 = 255 and y = 300 + 95 = 395.
    for (int i = 0; i < 4; ++i)
        kit::Button(w, canvas,
                    {.name = "ViewButton" + std::to_string(i + 1),
                     .label = "View " + std::to_string(i + 1),
                     .at = {kLeft, {40 + 215.0f * (i % 2), 300 + 95.0f * (i / 2)}, {205, 80}},
                     .target = cameras,
                     .method = views[i],
                     .fontSize = 32});
    // Made without a target: the settings panel has to come after the buttons, so its call is
    // added once the panel exists.
    engine::Button* settingsButton = kit::Button(
        w, canvas, {.name = "SettingsButton", .label = "Settings", .at = {kLeft, {40, -260}, {420, 100}}});
    ads::BuildNativeAdPanel(w, canvas, 0.97f, 0.75f);

    // the panels after the buttons, so they draw over them and take their clicks
    GameObject* dailyPanel = kit::Panel(w, canvas, "DailyRewardPanel", kDim, false);
    menu->dailyRewardsPanel = dailyPanel;
    ShowOnClick(rewards, dailyPanel);
    // The filler may be empty, in which case the panel opens with nothing in it.
    if (dailyRewards) dailyRewards(w, dailyPanel);
    settingsButton->AddCall(BuildSettingsPanel(w, canvas, keys), "Open");

    GameObject* exit = Dialog(w, canvas, "ExitDialogue", "Do you want to quit?");
    GameObject* exitBox = exit->GetChild(0);
    // Yes and No stand 180 to either side of the middle; at 280 wide, that leaves a gap of 80
    // between them.
    kit::Button(w, exitBox,
                {.name = "YesButton",
                 .label = "Yes",
                 .at = {kBottom, {-180, -60}, {280, 110}},
                 .target = menu,
                 .method = "YesButton"});
    kit::Button(w, exitBox,
                {.name = "NoButton",
                 .label = "No",
                 .at = {kBottom, {180, -60}, {280, 110}},
                 .target = menu,
                 .method = "NoButton"});
    menu->exitDialogue = exit;

    const Loading loading = LoadingPanel(w, canvas);
    menu->loading = loading.panel;
    menu->loadingbar = loading.bar;
    menu->loadingPercentageText = loading.percent;
}

// Builds the garage from a catalogue already in memory. An empty one is allowed: the screen then
// has no trucks, a blank name and a price of 0.
void BuildTruckSelection(World& w, const std::vector<TruckSpec>& trucks) {
    // The balance and its purchase tween come before the controller, so the controller's
    // per-frame refresh has the last word in every frame.
    GameObject* canvas = kit::Canvas(w, "Canvas");
    engine::Text* earning =
        kit::Label(w, canvas, "EarningText", "0 $", {kTopRight, {-40, 40}, {420, 80}}, 56);
    earning->gameObject().AddComponent<engine::TextTween>()->target = earning;
    auto* garage = w.CreateObject("TrucksSelection")->AddComponent<TrucksSelection>();
    garage->Earning = earning;
    SoundPlayer(w);
    w.CreateObject("MenuKeys")->AddComponent<MenuKeys>();

    GameObject* camera = w.CreateObject("GarageCamera");
    camera->AddComponent<engine::Camera>();
    camera->transform().localPosition = {0, 4, -15};
    camera->transform().setLocalEulerAngles({12, 0, 0});
    GameObject* turntable = w.CreateObject("Turntable");
    auto* spin = turntable->AddComponent<Rotator>();
    // The curve is flat at 1, so it brings no change of pace to the turntable.
    spin->curve = engine::AnimationCurve::Constant(0, 1, 1);
    spin->speed = 0.3f;
    GameObject* platform =
        kit::Box(w, turntable, "Platform", {0, -0.2f, 0}, {14, 0.4f, 14}, {0.25f, 0.25f, 0.3f, 1});
    // The kit makes a box, so the shape is changed afterwards and the size kept. Centred at -0.2
    // and 0.4 high, the platform has its upper face at height 0.
    platform->GetComponent<engine::MeshRenderer>()->mesh.shape = engine::Mesh::Shape::Cylinder;
    // All trucks stand on the same spot and start hidden, so that one at a time can be shown.
    // Their order in the catalogue becomes the order of garage->trucks, which the shown index and
    // the card's figures both count by.
    for (const TruckSpec& spec : trucks) {
        GameObject* truck = TruckModel(w, turntable, spec.name, spec);
        truck->AddComponent<TruckInfoScript>()->price = spec.price;
        truck->SetActive(false);
        garage->trucks.emplace_back(truck);
    }

    kit::Label(w, canvas, "Title", "GARAGE", {{0.5f, 0.2f}, {0, 0}, {800, 110}}, 80)->bold = true;
    // Made after the garage, for the same reason of order as above: the card then reads the index
    // that the garage has settled on in that frame.
    auto* card = w.CreateObject("ShownTruckName")->AddComponent<ShownTruckName>();
    card->garage = garage;
    GameObject* panel =
        kit::Fill(w, canvas, "TruckCard", {kLeft, {40, 260}, {520, 260}}, {0.1f, 0.1f, 0.1f, 0.8f});
    // The card is only for show, so clicks pass through it to whatever lies behind.
    panel->GetComponent<engine::Image>()->raycastTarget = false;
    // Starts with the first truck's name, so the card is not blank before its first Update.
    card->label = kit::Label(w, panel, "TruckName", trucks.empty() ? "" : trucks.front().name,
                             {kTop, {0, 10}, {500, 60}}, 44);
    card->label->bold = true;
    card->price = kit::Label(w, panel, "TruckPrice", "Owned", {kTop, {0, 70}, {500, 44}}, 36);
    const char* figureNames[] = {"Top speed", "Power", "Mass"};
    const char* barNames[] = {"TopSpeedBar", "PowerBar", "MassBar"};
    // The rows start at 130, 170 and 210. A label is 36 high and a bar 24, so the extra 6 centres
    // the bar on its label. The last row ends at 246, within the card's 260.
    for (size_t i = 0; i < 3; ++i) {
        const float y = 130 + 40.0f * float(i);
        kit::Label(w, panel, std::string(barNames[i]) + " Label", figureNames[i],
                   {kTopLeft, {20, y}, {170, 36}}, 28)
            ->alignment = engine::TextAnchor::MiddleLeft;
        card->bars[i] =
            kit::Slider(w, panel, barNames[i], {0, 1, 0, false}, {kTopLeft, {200, y + 6}, {300, 24}});
        // The bar displays a figure, so the player must not be able to drag it.
        card->bars[i]->interactable = false;
    }
    // Two passes are needed, as the largest figures must be known before any share can be worked
    // out. Top speeds of 80 and 100 give bars of 0.8 and 1.
    std::array<float, 3> largest{};
    for (const TruckSpec& spec : trucks)
        largest = {std::max(largest[0], spec.topSpeed), std::max(largest[1], spec.engineForce),
                   std::max(largest[2], spec.mass)};
    for (const TruckSpec& spec : trucks)
        card->figures.push_back(
            {spec.topSpeed / largest[0], spec.engineForce / largest[1], spec.mass / largest[2]});
    kit::Button(w, canvas,
                {.name = "BackButton",
                 .label = "Back",
                 .at = {kTopLeft, {40, 40}, {220, 100}},
                 .target = garage,
                 .method = "Back"});
    kit::Button(w, canvas,
                {.name = "FreeCashButton",
                 .label = "Free Cash",
                 .at = {kTopRight, {-40, 140}, {300, 90}},
                 .target = garage,
                 .method = "ShowAdsDialogueButton"});

    // The controller's field takes the button's object, not the button. gameObject() returns a
    // reference, hence the address taken here.
    garage->leftArrow = &kit::Button(w, canvas,
                                     {.name = "LeftArrow",
                                      .label = "<",
                                      .at = {kLeft, {60, 0}, {160, 200}},
                                      .target = garage,
                                      .method = "LeftButton"})
                             ->gameObject();
    garage->rightArrow = &kit::Button(w, canvas,
                                      {.name = "RightArrow",
                                       .label = ">",
                                       .at = {kRight, {-60, 0}, {160, 200}},
                                       .target = garage,
                                       .method = "RightButton"})
                              ->gameObject();

    // The price text is a child of this image, so hiding the image hides both. At 200 from the
    // bottom it clears the button below, which reaches from 60 to 180.
    GameObject* price = w.CreateObject("PriceImage", canvas);
    price->AddComponent<engine::RectTransform>()->Place(kBottom, {0, -200}, {420, 90});
    price->AddComponent<engine::Image>()->color = {0.1f, 0.1f, 0.1f, 0.8f};
    const std::string firstPrice = trucks.empty() ? "0" : std::to_string(trucks.front().price);
    garage->Cash = kit::Label(w, price, "CashText", firstPrice + " $", {kCentre, {0, 0}, {400, 80}}, 52);
    garage->priceimage = price;
    garage->buyButton = &kit::Button(w, canvas,
                                     {.name = "BuyButton",
                                      .label = "Buy",
                                      .at = {kBottom, {0, -60}, {360, 120}},
                                      .target = garage,
                                      .method = "BuyButton"})
                             ->gameObject();
    // Has exactly the same place and size as the Buy button, so only one of the two should be
    // active at a time. It calls the same method as the Next button.
    garage->selectBtn = &kit::Button(w, canvas,
                                     {.name = "SelectButton",
                                      .label = "Select",
                                      .at = {kBottom, {0, -60}, {360, 120}},
                                      .target = garage,
                                      .method = "Next"})
                             ->gameObject();
    kit::Button(w, canvas,
                {.name = "NextButton",
                 .label = "Next",
                 .at = {kBottomRight, {-40, -40}, {300, 120}},
                 .target = garage,
                 .method = "Next"});

    // Declining calls the offer's own, disabled instance, so only the offer closes.
    GameObject* offer = Dialog(w, canvas, "ShowAdsDialogue", "Watch a video and get 300 $");
    auto* offerSelf = offer->AddComponent<TrucksSelection>();
    // Disabled, so that this second TrucksSelection does not run its per-frame work beside the
    // garage's. It is there only to be the target of the No Thanks button.
    offerSelf->setEnabled(false);
    // Accepting goes to the garage itself, while declining goes to the offer's own instance; the
    // two targets must not be swapped.
    kit::Button(w, offer->GetChild(0),
                {.name = "WatchVideoButton",
                 .label = "Watch Video",
                 .at = {kBottom, {-200, -60}, {340, 110}},
                 .target = garage,
                 .method = "WatchVideoButton"});
    kit::Button(w, offer->GetChild(0),
                {.name = "NoWatchVideoButton",
                 .label = "No Thanks",
                 .at = {kBottom, {200, -60}, {340, 110}},
                 .target = offerSelf,
                 .method = "NoWatchVideo"});
    garage->showAdsDialogue = offer;

    // Here both answers go to the garage, unlike those of the video offer.
    GameObject* unlock = Dialog(w, canvas, "UnlockPanel", "Unlock this truck?");
    kit::Button(w, unlock->GetChild(0),
                {.name = "YesButton",
                 .label = "Yes",
                 .at = {kBottom, {-180, -60}, {280, 110}},
                 .target = garage,
                 .method = "Yes"});
    kit::Button(w, unlock->GetChild(0),
                {.name = "NOButton",
                 .label = "No",
                 .at = {kBottom, {180, -60}, {280, 110}},
                 .target = garage,
                 .method = "NO"});
    garage->unlockPanel = unlock;

    GameObject* broke = Dialog(w, canvas, "InsufficientCashPanel", "Not enough cash!");
    kit::Button(w, broke->GetChild(0),
                {.name = "OKButton",
                 .label = "OK",
                 .at = {kBottom, {0, -60}, {280, 110}},
                 .target = garage,
                 .method = "OK"});
    garage->insufficientCashPanel = broke;

    const Loading loading = LoadingPanel(w, canvas);
    garage->loadingPanel = loading.panel;
    garage->loadingBar = loading.bar;
    garage->loadingPercentageText = loading.percent;
}

// Loads the catalogue and builds the garage from it. If that fails, the error is logged as a
// warning and the screen is built without trucks, so the player can still go back.
void BuildTruckSelection(World& w) {
    auto trucks = LoadTruckCatalogue(ContentPath("trucks.json"));
    if (!trucks) engine::Debug::Warn(trucks.error());
    BuildTruckSelection(w, trucks ? *trucks : std::vector<TruckSpec>{});
}

// Makes one button for each entry. Buttons and badges are appended in the same pass, so one index
// means the same level in both lists.
void BuildLevelsSelection(World& w, const std::vector<LevelChoice>& levels) {
    auto* screen = w.CreateObject("LevelsSelection")->AddComponent<LevelsSelection>();
    SoundPlayer(w);
    w.CreateObject("MenuKeys")->AddComponent<MenuKeys>();

    GameObject* canvas = kit::Canvas(w, "Canvas");
    // Opaque and made first, so it lies behind everything else on the canvas.
    kit::Panel(w, canvas, "Background", {0.1f, 0.12f, 0.16f, 1}, true);
    kit::Label(w, canvas, "Title", "SELECT LEVEL", {kTop, {0, 20}, {800, 100}}, 84)->bold = true;

    constexpr int kColumns = 5;
    const int levelCount = static_cast<int>(levels.size());
    const Vec2 cell{232, 190}, buttonSize{220, 170};
    // Rounds up, so a row that is only partly filled still counts: 15 levels give 3 rows and 16
    // give 4.
    const int rows = (levelCount + kColumns - 1) / kColumns;
    GameObject* grid = kit::FitInCanvas(kit::Rect(w, canvas, "LevelButtons", {kCentre, {0, -20}, {0, 0}}));
    for (int i = 0; i < levelCount; ++i) {
        const int column = i % kColumns, row = i / kColumns;
        // Centres the grid on its parent. The five columns lie at -464, -232, 0, 232 and 464, and
        // three rows at -190, 0 and 190. Dividing by 2.0f matters for an even number of rows: four
        // start at -1.5 cells, where whole numbers would give -1.
        const Vec2 at{(column - (kColumns - 1) / 2.0f) * cell.x, (row - (rows - 1) / 2.0f) * cell.y};
        // Counts from 1, while the lists count from 0: the button of levels[0] shows "1" and
        // passes "1" to LoadLevel.
        const std::string number = std::to_string(i + 1);
        engine::Button* button = kit::Button(w, grid,
                                             {.name = "Level " + number,
                                              .label = number,
                                              .at = {kCentre, at, buttonSize},
                                              .target = screen,
                                              .method = "LoadLevel",
                                              .arg = number,
                                              .fontSize = 44});
        // child 0, the number, stands at the top, above the stars and the level's name
        button->gameObject().GetChild(0)->GetComponent<engine::RectTransform>()->Place(kTop, {0, 8},
                                                                                       {200, 64});
        // child 1: the lock mark
        GameObject* lock = w.CreateObject("Lock " + number, &button->gameObject());
        // Children are numbered in the order they are made, so the lock has to come before the
        // stars and the name to stay child 1.
        lock->AddComponent<engine::RectTransform>()->Place(kTopRight, {-10, 10}, {60, 60});
        auto* icon = lock->AddComponent<engine::Image>();
        icon->sprite = "lock";
        // A tap on the icon then still lands on the button beneath it.
        icon->raycastTarget = false;
        GameObject* stars =
            kit::Rect(w, &button->gameObject(), "Stars " + number, {kTop, {0, 74}, {150, 46}});
        LevelsSelection::LevelBadge badge{stars, {}, levels[static_cast<size_t>(i)].stars};
        // Each star is 46 wide and starts 52 after the one before, at 0, 52 and 104, so the third
        // ends at 150, the full width of their holder.
        for (int s = 0; s < 3; ++s)
            badge.stars[static_cast<size_t>(s)] =
                kit::Picture(w, stars, "Star " + number + "." + std::to_string(s + 1), "star",
                             {kLeft, {s * 52.0f, 0}, {46, 46}});
        // In a button 170 high, the number takes 8 to 72, the stars 74 to 120 and this name 124 to
        // 164, so a taller line in any of them would need the others moved.
        kit::Label(w, &button->gameObject(), "LevelName " + number, levels[static_cast<size_t>(i)].name,
                   {kBottom, {0, -6}, {212, 40}}, 24);
        screen->levelButton.emplace_back(button);
        // The badge is copied into the list, so its three stars have to be filled in before this.
        screen->badges.push_back(badge);
    }

    kit::Button(w, canvas,
                {.name = "BackButton",
                 .label = "Back",
                 .at = {kTopLeft, {40, 40}, {220, 100}},
                 .target = screen,
                 .method = "BackButton"});
    kit::Button(w, canvas,
                {.name = "UnlockLevelButton",
                 .label = "Unlock Level",
                 .at = {kBottomLeft, {40, -170}, {340, 110}},
                 .target = screen,
                 .method = "Unlocklevelbutton"});
    // Play and Next mirror each other about the middle: 190 away and 340 wide, they leave 40
    // between them.
    kit::Button(w, canvas,
                {.name = "PlayButton",
                 .label = "Play",
                 .at = {kBottom, {-190, -40}, {340, 120}},
                 .target = screen,
                 .method = "Selectlevel"});
    kit::Button(w, canvas,
                {.name = "NextButton",
                 .label = "Next",
                 .at = {kBottom, {190, -40}, {340, 120}},
                 .target = screen,
                 .method = "NextButtonFunction"});

    GameObject* locked = Dialog(w, canvas, "LockLevelPanel", "This level is locked!");
    kit::Button(w, locked->GetChild(0),
                {.name = "OKButton",
                 .label = "OK",
                 .at = {kBottom, {0, -60}, {280, 110}},
                 .target = screen,
                 .method = "OkButtonClick"});
    screen->lockLevelPanel = locked;

    const Loading loading = LoadingPanel(w, canvas);
    // A child of the loading panel, so it appears and disappears with it.
    kit::Button(w, loading.panel,
                {.name = "TapToLoadButton",
                 .label = "Tap To Load",
                 .at = {kBottom, {0, -80}, {360, 110}},
                 .target = screen,
                 .method = "TapToLoadButton"});
    screen->loading = loading.panel;
    screen->loadingbar = loading.bar;
    screen->loadingPercentageText = loading.percent;
}

// The number of buttons comes from levelCount, not from the file, which only adds names and star
// times. If the file cannot be loaded, the error is logged and the screen is still built.
void BuildLevelsSelection(World& w, int levelCount) {
    auto catalogue = LoadLevelCatalogue(ContentPath("levels.json"));
    if (!catalogue) engine::Debug::Log(catalogue.error());
    // A negative count is raised to 0 first; converted to size_t as it is, it would become an
    // enormous size.
    std::vector<LevelChoice> levels(static_cast<size_t>(std::max(levelCount, 0)));
    for (size_t i = 0; i < levels.size(); ++i) {
        // A level beyond the end of the catalogue, like all levels when loading failed, keeps the
        // default LevelChoice and still gets its button.
        if (!catalogue || i >= catalogue->size()) continue;
        levels[i] = {(*catalogue)[i].name, (*catalogue)[i].stars};
    }
    BuildLevelsSelection(w, levels);
}

}  // namespace game
