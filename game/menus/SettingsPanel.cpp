/*
 * Builds the settings panel and keeps its widgets in step with the saved settings.
 * BuildSettingsPanel wires the rows by their label text: a slider calls SliderMoved, a switch or
 * choice button calls Change, and both save before anything is applied. Show goes the other way
 * and reads the saved values back into the widgets. Open and Close work as a pair, borrowing the
 * screen's back key and returning its earlier state. Close also notes the current input's number,
 * which Holding compares so that the press that closed the panel does not act on the pause too.
 */
#include "game/menus/SettingsPanel.h"

#include <algorithm>
#include <iterator>

#include "engine/core/World.h"
#include "engine/input/PlayerInput.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Display.h"
#include "engine/ui/Layout.h"
#include "engine/vehicle/ChaseCamera.h"
#include "game/common/AudioControlls.h"
#include "game/common/ScreenHelpers.h"
#include "game/common/SoundSettings.h"
#include "game/common/WidgetKit.h"
#include "game/menus/ControlsPage.h"
#include "game/menus/MenuKeys.h"
#include "game/menus/Settings.h"
#include "game/progress/ProgressKeys.h"

namespace game {

using engine::GameObject;
using engine::Vec2;
using screen::PlaySound;
using screen::SetActive;

namespace {

const char* const kQualities[] = {"Auto", "Low", "Medium", "High"};  // from kAutomaticQuality
const char* const kViews[] = {"Chase", "Far chase", "Cab"};

std::string Percent(int v) {
    return std::to_string(v) + " %";
}

void SetText(const engine::Ref<engine::Text>& t, const std::string& text) {
    if (engine::Text* label = t.get(); label && label->text != text) label->text = text;
}

uint64_t Published(engine::World& world) {
    return engine::input::PlayerInput::Of(world).published();
}

}  // namespace

void SettingsPanel::Awake() {
    Show();
}

bool SettingsPanel::Holding(engine::World& world) {
    bool held = false;
    world.ForEachBehaviour([&](engine::Behaviour& b) {
        if (auto* p = dynamic_cast<SettingsPanel*>(&b)) {
            const GameObject* o = p->panel.get();
            // Still held while the input that closed the panel is the one being heard: Close
            // stored its number in closedAt_, and a newer publication makes the two differ.
            held = held || (o && o->activeInHierarchy()) || p->closedAt_ == Published(world);
        }
    });
    return held;
}

void SettingsPanel::Show() {
    const settings::Values v = settings::Read();
    // setValue can set off the sliders' onValueChanged, which leads to SliderMoved. With showing_
    // up that call returns at once, so loading the values neither saves them again nor plays the
    // effects click.
    showing_ = true;
    if (auto* s = master.get()) s->setValue(float(v.master));
    if (auto* s = music.get()) s->setValue(float(v.music));
    if (auto* s = effects.get()) s->setValue(float(v.effects));
    if (auto* s = steering.get()) s->setValue(float(v.steering));
    showing_ = false;
    SetText(steeringValue, Percent(v.steering));
    SetText(mute, v.mute ? "On" : "Off");
    // Automatic, -1, picks index 0 and high, 2, picks index 3. This lookup and the camera's below
    // rely on settings::Read keeping the values in range.
    SetText(quality, kQualities[v.quality + 1]);
    SetText(fullscreen, v.fullscreen ? "On" : "Off");
    SetText(camera, kViews[v.camera]);
    SetText(textSize, Percent(v.textSize));
    SetText(colours, v.colourBlind ? "Colour-blind safe" : "Standard");
}

void SettingsPanel::Open() {
    PlaySound(&AudioControlls::PlayClickClipSound);
    Show();
    // The back key's earlier state is kept for Close to put back. A second Open without a Close
    // between them would store the borrowed true as that state.
    if (MenuKeys* k = keys.get()) {
        keysBack_ = k->backKey;
        k->backKey = true;
    }
    SetActive(panel, true);
}

void SettingsPanel::Close() {
    PlaySound(&AudioControlls::PlayClickClipSound);
    // Switched off on its own as well: hiding the parent panel leaves the dialogue's own active
    // flag alone, and the question would be up again at the next Open.
    SetActive(resetDialogue, false);
    SetActive(panel, false);
    if (MenuKeys* k = keys.get()) k->backKey = keysBack_;
    closedAt_ = Published(world());
}

void SettingsPanel::SliderMoved(const std::string& row, float value) {
    if (showing_) return;
    const int v = int(value);
    // Steering has no apply step here, as the level reads the rate live through
    // settings::SteeringRate.
    if (row == "Steering") {
        engine::Prefs().SetInt(keys::Steering,
                               std::clamp(v, settings::kSteeringLeast, settings::kSteeringMost));
        SetText(steeringValue, Percent(v));
        return;
    }
    const std::string_view key = row == "Master"  ? keys::MasterVolume
                                 : row == "Music" ? keys::MusicVolume
                                                  : keys::EffectsVolume;
    engine::Prefs().SetInt(key, std::clamp(v, 0, 100));
    ApplySoundSettings(world());
    if (row == "Effects") PlaySound(&AudioControlls::PlaySettingsClickSound);
}

// Steps the one field that row names in a fresh copy of the saved values, then writes the whole
// set back. The names must match the labels passed to choice in BuildSettingsPanel, since the
// label is also the button's argument.
void SettingsPanel::Change(const std::string& row) {
    PlaySound(&AudioControlls::PlayClickClipSound);
    settings::Values v = settings::Read();
    engine::World& w = world();
    if (row == "Mute") {
        v.mute = !v.mute;
    } else if (row == "Quality") {
        // The + 2 lifts -1..2 to 1..4 and the - 1 shifts back after wrapping: -1 gives 1 % 4 - 1 =
        // 0, and 2 gives 4 % 4 - 1 = -1.
        v.quality = (v.quality + 2) % 4 - 1;  // automatic, low, medium, high and round again
    } else if (row == "Fullscreen") {
        v.fullscreen = !v.fullscreen;
    } else if (row == "Camera") {
        v.camera = (v.camera + 1) % engine::ChaseCamera::kViews;
    } else if (row == "Text size") {
        // Steps by position in kTextSizes: 150 is at index 2, so (2 + 1) % 3 = 0 leads back to
        // 100. A size not in the list would give the end index 3 and so move on to 125.
        const int* at =
            std::find(std::begin(settings::kTextSizes), std::end(settings::kTextSizes), v.textSize);
        const size_t next =
            (size_t(at - std::begin(settings::kTextSizes)) + 1) % std::size(settings::kTextSizes);
        v.textSize = settings::kTextSizes[next];
    } else if (row == "Colours") {
        v.colourBlind = !v.colourBlind;
    } else {
        // An unknown row leaves before the write, so nothing is saved or applied.
        return;
    }
    settings::Write(v);
    // what changed, applied now
    ApplySoundSettings(w);
    settings::ApplyQuality(w, v);
    // The window mode and the camera view are touched for their own rows alone, so changing Mute
    // in a level does not put its camera back to the starting view.
    if (row == "Fullscreen") engine::ui::DisplaySettings::Of(w).fullscreenWanted = v.fullscreen;
    engine::ui::UiLayout::Of(w).textScale = float(v.textSize) / 100;
    if (row == "Camera")
        if (auto* chase = w.FindObjectOfType<engine::ChaseCamera>())
            chase->view = engine::ChaseCamera::View(v.camera);
    Show();
}

void SettingsPanel::OpenControls() {
    if (ControlsPage* page = controls.get()) page->Open();
}

void SettingsPanel::AskReset() {
    PlaySound(&AudioControlls::PlayClickClipSound);
    SetActive(resetDialogue, true);
}

void SettingsPanel::ResetYes() {
    PlaySound(&AudioControlls::PlayClickClipSound);
    settings::Reset(world());
    // A running level's camera goes back to Chase at once, in line with the default camera value
    // 0.
    if (auto* chase = world().FindObjectOfType<engine::ChaseCamera>())
        chase->view = engine::ChaseCamera::View::Chase;
    SetActive(resetDialogue, false);
    Show();
}

void SettingsPanel::ResetNo() {
    PlaySound(&AudioControlls::PlayClickClipSound);
    SetActive(resetDialogue, false);
}

// The buttons name their handlers as strings, so a method renamed here has to be renamed in
// BuildSettingsPanel too. SliderMoved is not in the table because the sliders reach it through a
// lambda.
const engine::MethodTable& SettingsPanel::methods() const {
    using S = SettingsPanel;
    static const auto table = engine::MethodTable::Of<S>({
        {"Open", &S::Open},
        {"Close", &S::Close},
        {"Change", &S::Change},
        {"OpenControls", &S::OpenControls},
        {"AskReset", &S::AskReset},
        {"ResetYes", &S::ResetYes},
        {"ResetNo", &S::ResetNo},
    });
    return table;
}

SettingsPanel* BuildSettingsPanel(engine::World& w, GameObject* canvas, MenuKeys* keys) {
    const Vec2 centre{0.5f, 0.5f}, top{0.5f, 0}, topLeft{0, 0}, bottom{0.5f, 1};
    GameObject* layer = kit::FitInCanvas(kit::Panel(w, canvas, "SettingsPanel", {0, 0, 0, 0.75f}, false));
    auto* s = layer->AddComponent<SettingsPanel>();
    s->panel = layer;
    s->keys = keys;
    GameObject* box =
        kit::Fill(w, layer, "SettingsBox", {centre, {0, 0}, {1640, 940}}, {0.12f, 0.14f, 0.19f, 1});
    kit::Label(w, box, "SettingsTitle", "SETTINGS", {top, {0, 20}, {800, 90}}, 72)->bold = true;

    // two columns of rows: the label on the left, its slider or switch on the right
    constexpr float kRowTop = 140, kRow = 120, kColumn = 800;
    // Rows 0 to 4 fill the left column and 5 to 9 the right one. Index 7 gives x = 40 + 800 * 1 =
    // 840 and y = 140 + 120 * 2 = 380; the returned point, 300 further right, is where its control
    // starts.
    auto row = [&](int index, const std::string& label) {
        const float x = 40 + kColumn * float(index / 5), y = kRowTop + kRow * float(index % 5);
        kit::Label(w, box, label + " Label", label, {topLeft, {x, y}, {280, 100}}, 44)->alignment =
            engine::TextAnchor::MiddleLeft;
        return Vec2{x + 300, y};
    };
    auto slider = [&](int index, const std::string& label, float min, float max, float width) {
        const Vec2 at = row(index, label);
        auto* sl = kit::Slider(w, box, label + "Slider", {min, max, max, true},
                               {topLeft, {at.x, at.y + 30}, {width, 40}});
        // Holds a Ref and its own copy of the label, as the handler outlives this function and the
        // panel may be gone when it runs.
        sl->onValueChanged.Add([ref = engine::Ref<SettingsPanel>(s), label](float v) {
            if (SettingsPanel* p = ref.get()) p->SliderMoved(label, v);
        });
        return sl;
    };
    auto choice = [&](int index, const std::string& label, const std::string& name) {
        const Vec2 at = row(index, label);
        engine::Button* b = kit::Button(w, box,
                                        {.name = name,
                                         .label = "",
                                         .at = {topLeft, {at.x, at.y + 5}, {420, 90}},
                                         .target = s,
                                         .method = "Change",
                                         .arg = label,
                                         .fontSize = 40});
        // The text is taken from the button's first child, which ties this to how kit::Button
        // builds its object. It starts empty; Show fills it in.
        return b->gameObject().GetChild(0)->GetComponent<engine::Text>();
    };
    s->master = slider(0, "Master", 0, 100, 420);
    s->music = slider(1, "Music", 0, 100, 420);
    s->effects = slider(2, "Effects", 0, 100, 420);
    s->mute = choice(3, "Mute", "MuteSwitch");
    s->quality = choice(4, "Quality", "QualityChoice");
    s->fullscreen = choice(5, "Fullscreen", "FullscreenSwitch");
    // Narrower than the volume sliders to leave room for the percentage: it ends at 1140 + 280 =
    // 1420 and the value label starts at 1430.
    s->steering = slider(6, "Steering", float(settings::kSteeringLeast), float(settings::kSteeringMost), 280);
    s->steeringValue = kit::Label(w, box, "SteeringValue", "100 %",
                                  {topLeft, {40 + kColumn + 590, kRowTop + kRow + 10}, {180, 80}}, 40);
    s->camera = choice(7, "Camera", "CameraChoice");
    s->textSize = choice(8, "Text size", "TextSizeChoice");
    s->colours = choice(9, "Colours", "ColoursSwitch");

    const float buttonsY = -40;
    kit::Button(w, box,
                {.name = "ControlsButton",
                 .label = "Controls",
                 .at = {bottom, {-450, buttonsY}, {360, 110}},
                 .target = s,
                 .method = "OpenControls"});
    kit::Button(w, box,
                {.name = "ResetButton",
                 .label = "Reset",
                 .at = {bottom, {0, buttonsY}, {360, 110}},
                 .target = s,
                 .method = "AskReset"});
    kit::Button(w, box,
                {.name = "SettingsBackButton",
                 .label = "Back",
                 .at = {bottom, {450, buttonsY}, {360, 110}},
                 .target = s,
                 .method = "Close"});

    GameObject* reset = kit::FitInCanvas(kit::Panel(w, layer, "ResetDialogue", {0, 0, 0, 0.75f}, false));
    GameObject* resetBox =
        kit::Fill(w, reset, "ResetDialogue Box", {centre, {0, 0}, {900, 480}}, {0.15f, 0.17f, 0.22f, 1});
    kit::Label(w, resetBox, "ResetDialogue Message", "Reset every setting and control to its default?",
               {top, {0, 60}, {820, 160}}, 52);
    kit::Button(w, resetBox,
                {.name = "ResetYesButton",
                 .label = "Yes",
                 .at = {bottom, {-180, -60}, {280, 110}},
                 .target = s,
                 .method = "ResetYes"});
    kit::Button(w, resetBox,
                {.name = "ResetNoButton",
                 .label = "No",
                 .at = {bottom, {180, -60}, {280, 110}},
                 .target = s,
                 .method = "ResetNo"});
    s->resetDialogue = reset;

    s->controls = BuildControlsPage(w, layer);
    return s;
}

}  // namespace game
