/*
 * Lets the player change which key or gamepad button works each action. RebindKey and RebindPad
 * open a wait in waiting_; Hear, called by the input service, cancels it on Escape or passes the
 * press to Take. Take binds a free input at once, but parks one that another action holds in swap_
 * until SwapYes or SwapNo answers. Changes go out through Save, which writes the bindings and
 * redraws the rows. BuildControlsPage makes the widgets, whose buttons reach these methods by
 * name.
 */
#include "game/menus/ControlsPage.h"

#include <cctype>

#include "engine/core/World.h"
#include "engine/input/PlayerInput.h"
#include "game/common/AudioControlls.h"
#include "game/common/ScreenHelpers.h"
#include "game/common/WidgetKit.h"
#include "game/menus/Settings.h"

namespace game {

using engine::GameObject;
using engine::Vec2;
using engine::input::Action;
using engine::input::Bindings;
using engine::input::PlayerInput;
using screen::PlaySound;
using screen::SetActive;

namespace {

// Leaves a missing label alone and writes only a changed text.
void SetText(const engine::Ref<engine::Text>& t, const std::string& text) {
    if (engine::Text* label = t.get(); label && label->text != text) label->text = text;
}

}  // namespace

// Several keys are joined with a slash, as in "A / B"; an action without keys shows "-".
std::string KeysLabel(const Bindings& b, Action a) {
    std::string out;
    for (engine::input::Key k : b.KeysOf(a)) out += (out.empty() ? "" : " / ") + engine::input::KeyName(k);
    return out.empty() ? "-" : out;
}

// "Pad" stands once, before the first button. An action without buttons shows the name of its axis
// instead, or "-" if it has none.
std::string PadsLabel(const Bindings& b, Action a) {
    std::string out;
    for (engine::input::PadButton p : b.PadsOf(a))
        out += (out.empty() ? "Pad " : " / ") + engine::input::PadButtonName(p);
    if (!out.empty()) return out;
    const char* axis = engine::input::Info(a).axis;
    if (!axis) return "-";
    out = axis;
    // The cast matters because toupper is undefined for negative char values.
    out[0] = char(std::toupper(static_cast<unsigned char>(out[0])));
    return out;
}

// Walks every behaviour in the world, so its cost grows with the scene. Pages that are not active
// and enabled are passed over.
bool ControlsPage::Capturing(engine::World& world) {
    bool waiting = false;
    world.ForEachBehaviour([&](engine::Behaviour& b) {
        if (auto* p = dynamic_cast<ControlsPage*>(&b); p && p->isActiveAndEnabled())
            waiting = waiting || p->capturing();
    });
    return waiting;
}

// The listener holds a bare this pointer, so it must not outlive the page; OnDisable takes it back
// by the id kept here.
void ControlsPage::OnEnable() {
    listener_ = PlayerInput::Of(world()).Listen(PlayerInput::Round::Commands,
                                                [this](const engine::input::FrameInput& f) { Hear(f); });
}

void ControlsPage::OnDisable() {
    // Asks for the service as it stands and skips the call if there is none.
    if (auto* input = world().GetService<PlayerInput>()) input->Forget(listener_);
    listener_ = 0;
    waiting_.reset();
}

// A wait or question left from earlier is dropped before the page shows, so it opens with the
// plain prompt and no dialogue.
void ControlsPage::Open() {
    PlaySound(&AudioControlls::PlayClickClipSound);
    waiting_.reset();
    swap_.reset();
    SetActive(swapDialogue, false);
    SetActive(page, true);
    Show();
}

void ControlsPage::Close() {
    PlaySound(&AudioControlls::PlayClickClipSound);
    waiting_.reset();
    swap_.reset();
    SetActive(swapDialogue, false);
    SetActive(page, false);
}

void ControlsPage::Show() {
    const Bindings& b = PlayerInput::Of(world()).bindings;
    for (const Row& r : rows) {
        // Action and column must both match, so one cell of the row shows "..." while the other
        // keeps its binding.
        const bool keyWait = waiting_ && waiting_->action == r.action && !waiting_->pad;
        const bool padWait = waiting_ && waiting_->action == r.action && waiting_->pad;
        SetText(r.keys, keyWait ? "..." : KeysLabel(b, r.action));
        SetText(r.pads, padWait ? "..." : PadsLabel(b, r.action));
    }
    SetText(prompt, waiting_
                        ? (waiting_->pad ? "Press a gamepad button for " : "Press a key for ") +
                              std::string(engine::input::Info(waiting_->action).label) + " (Escape cancels)"
                        : "Choose a key or button to change it");
}

// An unknown name does nothing. The published() count is kept as the moment the wait began, for
// Hear to compare with.
void ControlsPage::Start(const std::string& name, bool pad) {
    const auto action = engine::input::ActionNamed(name);
    if (!action) return;
    PlaySound(&AudioControlls::PlayClickClipSound);
    waiting_ = Waiting{*action, pad, PlayerInput::Of(world()).published()};
    Show();
}

void ControlsPage::RebindKey(const std::string& action) {
    Start(action, false);
}

void ControlsPage::RebindPad(const std::string& action) {
    Start(action, true);
}

// If the wait began at count 120, input is ignored until the count reaches 121.
void ControlsPage::Hear(const engine::input::FrameInput& frame) {
    // the press that opened the wait is not the key it waits for
    if (!waiting_ || PlayerInput::Of(world()).published() <= waiting_->from) return;
    // Keys are read in a gamepad wait too, since Escape cancels both kinds. That also means Escape
    // cannot be bound from this page; other keys are ignored while a button is awaited.
    for (engine::input::Key k : frame.keysPressed) {
        if (k == engine::input::Key::Escape) {
            waiting_.reset();
            return Show();
        }
        if (!waiting_->pad) return Take(k, std::nullopt);
    }
    // The first button decides. Returning right away matters, because Take may empty waiting_ and
    // a second call would read from it.
    if (waiting_->pad)
        for (engine::input::PadButton b : frame.buttonsPressed) return Take(std::nullopt, b);
}

// Expects an open wait and exactly one of key and button; without a key, button is read unchecked.
void ControlsPage::Take(std::optional<engine::input::Key> key,
                        std::optional<engine::input::PadButton> button) {
    // Copied out because waiting_ is cleared before the action is used again.
    const Action action = waiting_->action;
    const Bindings& now = PlayerInput::Of(world()).bindings;
    const bool can = key ? Bindings::CanBind(action, *key) : Bindings::CanBind(action, *button);
    if (!can) return;  // still waiting: that one stays where it is
    waiting_.reset();
    const std::optional<Action> holder = key ? now.KeyHolder(action, *key) : now.PadHolder(action, *button);
    if (holder) {
        // Nothing is bound yet: the request rests here, and the current bindings hold until the
        // player answers.
        swap_ = Swap{action, key, button};
        const std::string what =
            key ? engine::input::KeyName(*key) : "Pad " + engine::input::PadButtonName(*button);
        SetText(swapMessage, what + " is " + engine::input::Info(*holder).label + "'s. Swap them?");
        SetActive(swapDialogue, true);
        return Show();
    }
    // Changes are made on a copy, and the full set then goes to Save.
    Bindings b = now;
    if (key)
        b.BindKey(action, *key);
    else
        b.BindPad(action, *button);
    Save(b);
}

void ControlsPage::SwapYes() {
    PlaySound(&AudioControlls::PlayClickClipSound);
    SetActive(swapDialogue, false);
    // With no request left, for example on a second press, the dialogue just closes.
    if (!swap_) return;
    // Read afresh rather than kept from when the question was asked, so the change applies to the
    // bindings as they are now.
    Bindings b = PlayerInput::Of(world()).bindings;
    if (swap_->key)
        b.BindKey(swap_->action, *swap_->key);
    else
        b.BindPad(swap_->action, *swap_->button);
    swap_.reset();
    Save(b);
}

// Take saved nothing when it asked, so forgetting the request is all that refusing needs.
void ControlsPage::SwapNo() {
    PlaySound(&AudioControlls::PlayClickClipSound);
    SetActive(swapDialogue, false);
    swap_.reset();
    Show();
}

void ControlsPage::RestoreDefaults() {
    PlaySound(&AudioControlls::PlayClickClipSound);
    // Otherwise the next press would still be taken for the action that was waiting and change the
    // defaults just restored.
    waiting_.reset();
    Save(Bindings::Defaults());
}

void ControlsPage::Save(const Bindings& bindings) {
    settings::WriteBindings(world(), bindings);
    Show();
}

const engine::MethodTable& ControlsPage::methods() const {
    using C = ControlsPage;
    // These names must match the .method strings in BuildControlsPage, so rename them in both
    // places.
    static const auto table = engine::MethodTable::Of<C>({
        {"Open", &C::Open},
        {"Close", &C::Close},
        {"RebindKey", &C::RebindKey},
        {"RebindPad", &C::RebindPad},
        {"SwapYes", &C::SwapYes},
        {"SwapNo", &C::SwapNo},
        {"RestoreDefaults", &C::RestoreDefaults},
    });
    return table;
}

// Builds the page under parent, wires its buttons to the new component and returns it hidden; Open
// shows it.
ControlsPage* BuildControlsPage(engine::World& w, GameObject* parent) {
    // Anchors run from 0 at the top to 1 at the bottom and offsets grow downwards, so the bottom
    // buttons use a negative y to sit inside the box.
    const Vec2 centre{0.5f, 0.5f}, top{0.5f, 0}, topLeft{0, 0}, bottom{0.5f, 1};
    GameObject* layer = kit::FitInCanvas(kit::Panel(w, parent, "ControlsPage", {0, 0, 0, 0.8f}, true));
    auto* c = layer->AddComponent<ControlsPage>();
    c->page = layer;
    GameObject* box =
        kit::Fill(w, layer, "ControlsBox", {centre, {0, 0}, {1800, 980}}, {0.12f, 0.14f, 0.19f, 1});
    kit::Label(w, box, "ControlsTitle", "CONTROLS", {top, {0, 15}, {800, 80}}, 72)->bold = true;
    c->prompt = kit::Label(w, box, "ControlsPrompt", "", {top, {0, 95}, {1700, 60}}, 40);

    // two columns: the action, its key, its gamepad button
    constexpr float kRowTop = 170, kRow = 112, kColumn = 880;
    const auto& actions = engine::input::Actions();
    for (size_t i = 0; i < actions.size(); ++i) {
        const engine::input::ActionInfo& a = actions[i];
        // Six rows to a column: action 7 lands in the second column, second row, at x 920 and y
        // 282. A thirteenth action would start at x 1800, past the right edge of the box.
        const float x = 40 + kColumn * float(i / 6), y = kRowTop + kRow * float(i % 6);
        kit::Label(w, box, std::string(a.name) + " Label", a.label, {topLeft, {x, y}, {260, 100}}, 40)
            ->alignment = engine::TextAnchor::MiddleLeft;
        // The argument is the action's name, not its label, because Start looks it up with
        // ActionNamed. The caption stays empty until Show fills it.
        engine::Button* key = kit::Button(w, box,
                                          {.name = std::string("Key ") + a.name,
                                           .label = "",
                                           .at = {topLeft, {x + 270, y + 5}, {280, 90}},
                                           .target = c,
                                           .method = "RebindKey",
                                           .arg = std::string(a.name),
                                           .fontSize = 40});
        engine::Button* pad = kit::Button(w, box,
                                          {.name = std::string("Pad ") + a.name,
                                           .label = "",
                                           .at = {topLeft, {x + 560, y + 5}, {260, 90}},
                                           .target = c,
                                           .method = "RebindPad",
                                           .arg = std::string(a.name),
                                           .colour = {0.55f, 0.75f, 0.95f, 1},
                                           .fontSize = 40});
        // Relies on the caption being the first child of the button that the kit makes.
        c->rows.push_back({a.action, key->gameObject().GetChild(0)->GetComponent<engine::Text>(),
                           pad->gameObject().GetChild(0)->GetComponent<engine::Text>()});
    }
    kit::Button(w, box,
                {.name = "DefaultsButton",
                 .label = "Defaults",
                 .at = {bottom, {-240, -30}, {360, 100}},
                 .target = c,
                 .method = "RestoreDefaults"});
    kit::Button(w, box,
                {.name = "ControlsBackButton",
                 .label = "Back",
                 .at = {bottom, {240, -30}, {360, 100}},
                 .target = c,
                 .method = "Close"});

    // A child of the page's layer, so it disappears together with the page.
    GameObject* swap = kit::FitInCanvas(kit::Panel(w, layer, "SwapDialogue", {0, 0, 0, 0.75f}, false));
    GameObject* swapBox =
        kit::Fill(w, swap, "SwapDialogue Box", {centre, {0, 0}, {900, 480}}, {0.15f, 0.17f, 0.22f, 1});
    c->swapMessage = kit::Label(w, swapBox, "SwapDialogue Message", "", {top, {0, 60}, {820, 160}}, 52);
    kit::Button(w, swapBox,
                {.name = "SwapYesButton",
                 .label = "Yes",
                 .at = {bottom, {-180, -60}, {280, 110}},
                 .target = c,
                 .method = "SwapYes"});
    kit::Button(w, swapBox,
                {.name = "SwapNoButton",
                 .label = "No",
                 .at = {bottom, {180, -60}, {280, 110}},
                 .target = c,
                 .method = "SwapNo"});
    c->swapDialogue = swap;
    layer->SetActive(false);
    return c;
}

}  // namespace game
