#include "game/scenes/MenuScenes.h"

#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/AnimationCurve.h"
#include "engine/core/Camera.h"
#include "engine/core/Debug.h"
#include "engine/core/Material.h"
#include "engine/core/World.h"
#include "engine/tween/TextTween.h"
#include "game/ads/AdsObject.h"
#include "game/common/AudioControlls.h"
#include "game/common/WidgetKit.h"
#include "game/level/Rotator.h"
#include "game/menus/LevelsSelection.h"
#include "game/menus/MainMenuCameraController.h"
#include "game/menus/MainMenue.h"
#include "game/menus/TruckInfoScript.h"
#include "game/menus/TrucksSelection.h"
#include "game/scenes/WorldKit.h"

namespace game {

using engine::GameObject;
using engine::Ref;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using engine::World;

namespace {

const Vec2 kCentre{0.5f, 0.5f}, kTop{0.5f, 0}, kTopLeft{0, 0}, kTopRight{1, 0}, kBottom{0.5f, 1},
    kBottomLeft{0, 1}, kBottomRight{1, 1}, kLeft{0, 0.5f}, kRight{1, 0.5f};
const Vec4 kDim{0, 0, 0, 0.75f};

engine::AudioSource* Source(GameObject* on, const std::string& clip, float seconds) {
    auto* s = on->AddComponent<engine::AudioSource>();
    s->clip = engine::AudioClip::Silent(clip, seconds);
    return s;
}

// The scene's own sound player with the interface sounds the menus use.
AudioControlls* SoundPlayer(World& w) {
    GameObject* o = w.CreateObject("SoundPlayer");
    Source(o, "Radio", 0.5f);  // the player's first source is its radio and horn
    auto* sounds = o->AddComponent<AudioControlls>();
    sounds->playClip = Source(o, "Play", 0.2f);
    sounds->clickClip = Source(o, "Click", 0.1f);
    sounds->settingsClickClip = Source(o, "Settings click", 0.1f);
    sounds->truckselectbtn = Source(o, "Truck select", 0.1f);
    return sounds;
}

struct Loading {
    GameObject* panel;
    engine::Slider* bar;
    engine::Text* percent;
};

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
    GameObject* box = w.CreateObject(name + " Box", panel);
    box->AddComponent<engine::RectTransform>()->Place(kCentre, {0, 0}, {900, 480});
    box->AddComponent<engine::Image>()->color = {0.15f, 0.17f, 0.22f, 1};
    kit::Label(w, box, name + " Message", message, {kTop, {0, 60}, {820, 160}}, 52);
    return panel;
}

// An object's persistent call that shows another object, as the editor wires panels.
void ShowOnClick(engine::Button* button, GameObject* target) {
    button->onClick.Add([ref = Ref<GameObject>(target)] {
        if (GameObject* o = ref.get()) o->SetActive(true);
    });
}

// The name of the truck the garage shows, under the turntable.
class ShownTruckName : public engine::Behaviour {
public:
    ROADHAUL_BEHAVIOUR(ShownTruckName);
    Ref<TrucksSelection> garage;
    Ref<engine::Text> label;
    void Update() override {
        TrucksSelection* g = garage.get();
        engine::Text* text = label.get();
        if (!g || !text) return;
        for (const auto& truck : g->trucks)
            if (const GameObject* t = truck.get(); t && t->activeSelf()) {
                if (text->text != t->name()) text->text = t->name();
                return;
            }
    }
};

GameObject* TruckModel(World& w, GameObject* parent, const std::string& name, const Vec3& body, Vec4 colour) {
    GameObject* truck = w.CreateObject(name, parent);
    kit::BuildTruckLook(w, truck, body, colour);
    return truck;
}

}  // namespace

void BuildMainMenu(World& w, const PanelFiller& dailyRewards) {
    auto* menu = w.CreateObject("MainMenue")->AddComponent<MainMenue>();
    AudioControlls* sounds = SoundPlayer(w);

    GameObject* showroom = w.CreateObject("Showroom");
    kit::Box(w, showroom, "Ground", {0, -0.5f, 0}, {60, 1, 60}, {0.3f, 0.35f, 0.3f, 1});
    TruckModel(w, showroom, "ShowroomTruck", {2.5f, 1, 8}, {0.8f, 0.15f, 0.1f, 1});

    auto* cameras = w.CreateObject("MenuCameras")->AddComponent<MainMenuCameraController>();
    const Vec3 spots[] = {{0, 4, -14}, {12, 3, -6}, {-12, 3, 6}, {0, 12, 0.1f}};
    const Vec3 looks[] = {{10, 0, 0}, {10, -60, 0}, {10, 120, 0}, {85, 0, 0}};
    Ref<GameObject>* fields[] = {&cameras->cam1, &cameras->cam2, &cameras->cam3, &cameras->cam4};
    for (int i = 0; i < 4; ++i) {
        GameObject* cam = w.CreateObject("MenuCamera" + std::to_string(i + 1), &cameras->gameObject());
        cam->AddComponent<engine::Camera>();
        cam->transform().localPosition = spots[i];
        cam->transform().setLocalEulerAngles(looks[i]);
        cam->SetActive(i == 0);
        *fields[i] = cam;
    }

    GameObject* canvas = kit::Canvas(w, "Canvas");
    // below the top corners, so that a tall screen keeps it clear of the balance
    kit::Label(w, canvas, "Title", "ROADHAUL", {{0.5f, 0.2f}, {0, 0}, {900, 160}}, 120)->bold = true;
    menu->Earning = kit::Label(w, canvas, "EarningText", "0 $", {kTopRight, {-40, 40}, {420, 80}}, 56);

    kit::Button(w, canvas,
                {.name = "PlayButton",
                 .label = "Play",
                 .at = {kCentre, {0, -40}, {420, 130}},
                 .target = menu,
                 .method = "PlayButton"});
    engine::Button* rewards = kit::Button(w, canvas,
                                          {.name = "DailyRewardsButton",
                                           .label = "Daily Rewards",
                                           .at = {kCentre, {0, 120}, {420, 110}},
                                           .target = sounds,
                                           .method = "PlayClickClipSound"});
    kit::Button(w, canvas,
                {.name = "ExitButton",
                 .label = "Exit",
                 .at = {kCentre, {0, 260}, {420, 110}},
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
    for (int i = 0; i < 4; ++i)
        kit::Button(w, canvas,
                    {.name = "ViewButton" + std::to_string(i + 1),
                     .label = "View " + std::to_string(i + 1),
                     .at = {kLeft, {40, -180.0f + 120.0f * i}, {220, 90}},
                     .target = cameras,
                     .method = views[i]});
    ads::BuildNativeAdPanel(w, canvas, 0.97f, 0.75f);

    GameObject* dailyPanel = kit::Panel(w, canvas, "DailyRewardPanel", kDim, false);
    menu->dailyRewardsPanel = dailyPanel;
    ShowOnClick(rewards, dailyPanel);
    if (dailyRewards) dailyRewards(w, dailyPanel);

    GameObject* exit = Dialog(w, canvas, "ExitDialogue", "Do you want to quit?");
    GameObject* exitBox = exit->GetChild(0);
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

    GameObject* camera = w.CreateObject("GarageCamera");
    camera->AddComponent<engine::Camera>();
    camera->transform().localPosition = {0, 4, -15};
    camera->transform().setLocalEulerAngles({12, 0, 0});
    GameObject* turntable = w.CreateObject("Turntable");
    auto* spin = turntable->AddComponent<Rotator>();
    spin->curve = engine::AnimationCurve::Constant(0, 1, 1);
    spin->speed = 0.3f;
    GameObject* platform =
        kit::Box(w, turntable, "Platform", {0, -0.2f, 0}, {14, 0.4f, 14}, {0.25f, 0.25f, 0.3f, 1});
    platform->GetComponent<engine::MeshRenderer>()->mesh.shape = engine::Mesh::Shape::Cylinder;
    for (const TruckSpec& spec : trucks) {
        GameObject* truck = TruckModel(w, turntable, spec.name, spec.bodySize, spec.colour);
        truck->AddComponent<TruckInfoScript>()->price = spec.price;
        truck->SetActive(false);
        garage->trucks.emplace_back(truck);
    }

    kit::Label(w, canvas, "Title", "GARAGE", {{0.5f, 0.2f}, {0, 0}, {800, 110}}, 80)->bold = true;
    auto* shownName = w.CreateObject("ShownTruckName")->AddComponent<ShownTruckName>();
    shownName->garage = garage;
    shownName->label = kit::Label(w, canvas, "TruckNameText", trucks.empty() ? "" : trucks.front().name,
                                  {kBottom, {0, -300}, {800, 90}}, 60);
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
    offerSelf->setEnabled(false);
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

void BuildTruckSelection(World& w) {
    auto trucks = LoadTruckCatalogue(ContentPath("trucks.json"));
    if (!trucks) engine::Debug::Log(trucks.error());
    BuildTruckSelection(w, trucks ? *trucks : std::vector<TruckSpec>{});
}

void BuildLevelsSelection(World& w, int levelCount) {
    auto* screen = w.CreateObject("LevelsSelection")->AddComponent<LevelsSelection>();
    SoundPlayer(w);

    GameObject* canvas = kit::Canvas(w, "Canvas");
    kit::Panel(w, canvas, "Background", {0.1f, 0.12f, 0.16f, 1}, true);
    kit::Label(w, canvas, "Title", "SELECT LEVEL", {kTop, {0, 20}, {800, 100}}, 84)->bold = true;

    constexpr int kColumns = 5;
    const Vec2 cell{260, 190}, buttonSize{220, 160};
    const int rows = (levelCount + kColumns - 1) / kColumns;
    GameObject* grid = kit::FitInCanvas(kit::Rect(w, canvas, "LevelButtons", {kCentre, {0, -20}, {0, 0}}));
    for (int i = 0; i < levelCount; ++i) {
        const int column = i % kColumns, row = i / kColumns;
        const Vec2 at{(column - (kColumns - 1) / 2.0f) * cell.x, (row - (rows - 1) / 2.0f) * cell.y};
        const std::string number = std::to_string(i + 1);
        engine::Button* button = kit::Button(w, grid,
                                             {.name = "Level " + number,
                                              .label = number,
                                              .at = {kCentre, at, buttonSize},
                                              .target = screen,
                                              .method = "LoadLevel",
                                              .arg = number});
        // child 1: the lock mark (child 0 is the caption)
        GameObject* lock = w.CreateObject("Lock " + number, &button->gameObject());
        lock->AddComponent<engine::RectTransform>()->Place(kTopRight, {-10, 10}, {60, 60});
        auto* icon = lock->AddComponent<engine::Image>();
        icon->sprite = "lock";
        icon->raycastTarget = false;
        screen->levelButton.emplace_back(button);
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

}  // namespace game
