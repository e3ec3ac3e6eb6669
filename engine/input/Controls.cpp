/*
 * Turns keyboard, gamepad and touch input into one-off commands and a steady driving intent. The
 * action table says whether an action drives a control while held or raises commands on press and
 * release, and a set of bindings says which keys and buttons belong to it. Input events go into
 * the control state, which remembers what is held and returns a command at most once per push; the
 * driving intent is then worked out on demand from that state. That intent becomes throttle, brake
 * and steering only once the truck's speed is known. Menus go through a separate lookup, in which
 * a few fixed keys and buttons come before the bindings.
 */
#include "engine/input/Controls.h"

#include <algorithm>
#include <cmath>

namespace engine::input {

namespace {

// KeyName and KeyNamed both scan this table, so a key without a row is written as "?" and cannot
// be read back. Names must hold no space, since KeysText parts them with one.
struct Named {
    Key key;
    const char* name;
};
// A script's and the saved keys' names, and what the controls page shows.
constexpr Named kKeyNames[] = {
    {Key::W, "W"},           {Key::A, "A"},         {Key::S, "S"},
    {Key::D, "D"},           {Key::Up, "Up"},       {Key::Down, "Down"},
    {Key::Left, "Left"},     {Key::Right, "Right"}, {Key::Space, "Space"},
    {Key::H, "H"},           {Key::R, "R"},         {Key::P, "P"},
    {Key::Escape, "Escape"}, {Key::F11, "F11"},     {Key::Backspace, "Backspace"},
    {Key::C, "C"},           {Key::Enter, "Enter"}, {Key::B, "B"},
    {Key::E, "E"},           {Key::F, "F"},         {Key::G, "G"},
    {Key::I, "I"},           {Key::J, "J"},         {Key::K, "K"},
    {Key::L, "L"},           {Key::M, "M"},         {Key::N, "N"},
    {Key::O, "O"},           {Key::Q, "Q"},         {Key::T, "T"},
    {Key::U, "U"},           {Key::V, "V"},         {Key::X, "X"},
    {Key::Y, "Y"},           {Key::Z, "Z"},         {Key::Num0, "0"},
    {Key::Num1, "1"},        {Key::Num2, "2"},      {Key::Num3, "3"},
    {Key::Num4, "4"},        {Key::Num5, "5"},      {Key::Num6, "6"},
    {Key::Num7, "7"},        {Key::Num8, "8"},      {Key::Num9, "9"},
    {Key::Tab, "Tab"},       {Key::Shift, "Shift"}, {Key::Ctrl, "Ctrl"},
};

// The same pairing for gamepad buttons. Spaces are fine in these names but commas are not, since
// SetPadsText splits at commas.
struct PadNamed {
    PadButton button;
    const char* name;
};
constexpr PadNamed kPadNames[] = {
    {PadButton::A, "A"},
    {PadButton::B, "B"},
    {PadButton::X, "X"},
    {PadButton::Y, "Y"},
    {PadButton::Start, "Start"},
    {PadButton::Back, "Back"},
    {PadButton::LeftShoulder, "LB"},
    {PadButton::RightShoulder, "RB"},
    {PadButton::DPadUp, "D-pad up"},
    {PadButton::DPadDown, "D-pad down"},
    {PadButton::DPadLeft, "D-pad left"},
    {PadButton::DPadRight, "D-pad right"},
};

// The menus move and press with these whatever the bindings say.
constexpr Key kMenuKeys[] = {Key::Up, Key::Down, Key::Left, Key::Right, Key::Enter, Key::Space};
// This list and kMenuKeys must match the fixed cases in MenuCommand: CanBind uses them to keep
// Back off inputs that would be taken as a move or a press first.
constexpr PadButton kMenuPads[] = {PadButton::DPadUp, PadButton::DPadDown, PadButton::DPadLeft,
                                   PadButton::DPadRight, PadButton::A};

template <typename T, size_t N>
bool Holds(const T (&list)[N], T v) {
    return std::find(std::begin(list), std::end(list), v) != std::end(list);
}

// The separator goes in front of each item but the first, so an empty list gives an empty string
// and nothing trails at the end.
template <typename T>
std::string Joined(const std::vector<T>& items, std::string (*name)(T), const char* between) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) out += (i ? between : "") + name(items[i]);
    return out;
}

}  // namespace

// Rows must stand in the order of the Action values, because Info uses the action's number as the
// row index. A row with a control is read as a held state by ControlState::Drive; a row with press
// or release commands acts on the moment of the push.
const std::vector<ActionInfo>& Actions() {
    static const std::vector<ActionInfo> table = {
        {Action::Drive, "Drive", "Drive", "drive", Control::Forward, {}, {}, "right trigger"},
        {Action::Brake,
         "Brake",
         "Brake",
         "brake, and reverse once stopped",
         Control::Back,
         {},
         {},
         "left trigger"},
        {Action::SteerLeft,
         "SteerLeft",
         "Steer left",
         "steer left",
         Control::SteerLeft,
         {},
         {},
         "left stick"},
        {Action::SteerRight,
         "SteerRight",
         "Steer right",
         "steer right",
         Control::SteerRight,
         {},
         {},
         "left stick"},
        {Action::Handbrake, "Handbrake", "Handbrake", "handbrake", Control::Handbrake, {}, {}, nullptr},
        {Action::Horn, "Horn", "Horn", "horn", {}, Command::HornOn, Command::HornOff, nullptr},
        {Action::Radio, "Radio", "Radio", "radio", {}, Command::Radio, {}, nullptr},
        {Action::Pause, "Pause", "Pause", "pause", {}, Command::Pause, {}, nullptr},
        {Action::Camera, "Camera", "Camera", "camera view", {}, Command::CameraView, {}, nullptr},
        {Action::Recover,
         "Recover",
         "Recover",
         "put the truck back on the road",
         {},
         Command::Recover,
         {},
         nullptr},
        {Action::Back, "Back", "Back", "back, in the menus", {}, Command::MenuBack, {}, nullptr},
    };
    return table;
}

// Indexes without a range check, so the action must be a real one and not Action::Count.
const ActionInfo& Info(Action action) {
    return Actions()[size_t(action)];
}

// Matches the one-word name exactly, case included: "SteerLeft" is found, the label "Steer left"
// is not.
std::optional<Action> ActionNamed(const std::string& name) {
    for (const ActionInfo& a : Actions())
        if (name == a.name) return a.action;
    return std::nullopt;
}

// The order within a list matters: the first key or button is the one a new binding replaces.
// Driving and steering have no buttons here because Drive reads the triggers and the left stick
// directly. Escape and B each stand under two actions, which SameKind allows as one of the two is
// Back.
const Bindings& Bindings::Defaults() {
    static const Bindings defaults = [] {
        Bindings b;
        auto set = [&](Action a, std::vector<Key> keys, std::vector<PadButton> pads) {
            b.keys[size_t(a)] = std::move(keys);
            b.pads[size_t(a)] = std::move(pads);
        };
        set(Action::Drive, {Key::W, Key::Up}, {});
        set(Action::Brake, {Key::S, Key::Down}, {});
        set(Action::SteerLeft, {Key::A, Key::Left}, {});
        set(Action::SteerRight, {Key::D, Key::Right}, {});
        set(Action::Handbrake, {Key::Space}, {PadButton::A});
        set(Action::Horn, {Key::H}, {PadButton::B});
        set(Action::Radio, {Key::R}, {PadButton::Y});
        set(Action::Pause, {Key::P, Key::Escape}, {PadButton::Start});
        // chase, far chase, cab
        set(Action::Camera, {Key::C}, {PadButton::X});
        set(Action::Recover, {Key::Backspace}, {PadButton::Back});
        set(Action::Back, {Key::Escape}, {PadButton::B});
        return b;
    }();
    return defaults;
}

namespace {

// Back works in the menus and the other actions outside them, so a key may serve one of each
// without a clash. By default Escape is both Pause and Back.
bool SameKind(Action a, Action b) {
    return (a == Action::Back) == (b == Action::Back);
}

// Looks for another action of the same kind that has this key or button, and gives the first in
// table order. Back is alone in its kind, so for Back the answer is always nothing.
template <typename T>
std::optional<Action> Holder(const std::array<std::vector<T>, size_t(Action::Count)>& lists, Action action,
                             T v) {
    for (const ActionInfo& other : Actions()) {
        if (other.action == action || !SameKind(other.action, action)) continue;
        const auto& l = lists[size_t(other.action)];
        if (std::find(l.begin(), l.end(), v) != l.end()) return other.action;
    }
    return std::nullopt;
}

// Puts v first in the action's list and, if another action held it, hands that one the key given
// up. With Drive on W, Up and Brake on S, Down, binding S to Drive gives Drive S, Up and Brake W,
// Down. Further keys in either list stay as they were.
template <typename T>
void Bind(std::array<std::vector<T>, size_t(Action::Count)>& lists, Action action, T v,
          std::optional<Action> holder) {
    std::vector<T>& own = lists[size_t(action)];
    // With an empty list there is nothing to give up: `replaced` below becomes v itself, so the
    // holder's entry is erased and not swapped. Binding Y to Drive by default leaves Radio without
    // a button.
    if (own.empty()) {
        own.push_back(v);
    } else if (auto at = std::find(own.begin(), own.end(), v); at != own.end()) {
        std::iter_swap(own.begin(), at);  // one of its own keys comes first
        return;
    }
    const T replaced = own.front();
    if (own.front() != v) own.front() = v;
    if (!holder) return;
    // the action that had it takes the one given up, unless it has that already
    std::vector<T>& theirs = lists[size_t(*holder)];
    // The two lists may already share the key given up, as SetKeysText reads one action's list
    // without looking at the others. Handing it over again would list it twice.
    const bool hasReplaced = std::find(theirs.begin(), theirs.end(), replaced) != theirs.end();
    for (auto it = theirs.begin(); it != theirs.end(); ++it)
        if (*it == v) {
            if (replaced != v && !hasReplaced)
                *it = replaced;
            else
                theirs.erase(it);
            // The loop must stop here, since erase has made the iterator invalid. One match is
            // enough, as a list holds no key twice.
            break;
        }
}

}  // namespace

std::optional<Action> Bindings::KeyHolder(Action action, Key key) const {
    return Holder(keys, action, key);
}

std::optional<Action> Bindings::PadHolder(Action action, PadButton button) const {
    return Holder(pads, action, button);
}

// F11 is refused because KeyDown turns it into the fullscreen command before it looks at any
// binding. The menu keys are refused for Back alone; driving actions may use them, as Drive does
// with Up.
bool Bindings::CanBind(Action action, Key key) {
    if (key == Key::Count || key == Key::F11) return false;
    return action != Action::Back || !Holds(kMenuKeys, key);
}

bool Bindings::CanBind(Action action, PadButton button) {
    if (button == PadButton::Count) return false;
    return action != Action::Back || !Holds(kMenuPads, button);
}

// Returns false with nothing changed when the key is refused; Action::Count is turned away because
// it would index past the lists. The holder is found before Bind alters any list, so the swap
// works from the old state.
bool Bindings::BindKey(Action action, Key key) {
    if (action == Action::Count || !CanBind(action, key)) return false;
    Bind(keys, action, key, KeyHolder(action, key));
    return true;
}

bool Bindings::BindPad(Action action, PadButton button) {
    if (action == Action::Count || !CanBind(action, button)) return false;
    Bind(pads, action, button, PadHolder(action, button));
    return true;
}

// Writes the form SetKeysText reads, for example "W Up", in list order so that the first key stays
// first.
std::string Bindings::KeysText(Action a) const {
    return Joined(KeysOf(a), &KeyName, " ");
}

std::string Bindings::PadsText(Action a) const {
    std::string out;
    for (PadButton b : PadsOf(a)) {
        if (!out.empty()) out += ",";
        out += PadButtonName(b);  // names with spaces ("D-pad up") part at commas
    }
    return out;
}

// All or nothing: the names are gathered in a separate list, and one unknown name or an F11 leaves
// the action's keys untouched. A doubled space counts as an unknown name, because the piece
// between the two spaces is empty.
void Bindings::SetKeysText(Action a, const std::string& text) {
    std::vector<Key> read;
    size_t at = 0;
    while (at < text.size()) {
        // For the last name find returns npos, and the minimum turns that into the end of the
        // text. In "W Up" the pieces end at 1 and 4.
        const size_t end = std::min(text.find(' ', at), text.size());
        const auto k = KeyNamed(text.substr(at, end - at));
        if (!k || *k == Key::F11) return;
        // A repeated name is dropped and keeps its earliest place, which upholds the rule that a
        // list has no key twice.
        if (std::find(read.begin(), read.end(), *k) == read.end()) read.push_back(*k);
        at = end + 1;
    }
    // Text without a name keeps the current keys, unlike SetPadsText, where it clears the list.
    if (!read.empty()) keys[size_t(a)] = std::move(read);
}

// Reads the comma-parted form of PadsText, such as "LB,D-pad up", by the same all-or-nothing rule.
// Nothing is trimmed, so a space after a comma makes the name unknown and the old list stays.
void Bindings::SetPadsText(Action a, const std::string& text) {
    std::vector<PadButton> read;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = std::min(text.find(',', at), text.size());
        const auto b = PadButtonNamed(text.substr(at, end - at));
        if (!b) return;
        if (std::find(read.begin(), read.end(), *b) == read.end()) read.push_back(*b);
        at = end + 1;
    }
    // an action may have no button at all (the triggers and the stick drive and steer)
    pads[size_t(a)] = std::move(read);
}

// Lists the keyboard rows first, then the fixed F11 row, then the gamepad rows, each in table
// order. An action with no key, or with neither axis nor button, gets no row in that part.
std::vector<BindingRow> DescribeBindings(const Bindings& b) {
    std::vector<BindingRow> out;
    for (const ActionInfo& a : Actions())
        if (!b.KeysOf(a.action).empty())
            out.push_back({Joined(b.KeysOf(a.action), &KeyName, " or "), a.does});
    out.push_back({"F11", "fullscreen on and off"});
    for (const ActionInfo& a : Actions()) {
        std::string pads;
        // The stick appears in the rows of both steering actions, but SteerLeft's row already
        // speaks for both directions. SteerRight therefore gets a row only once it has a button of
        // its own.
        if (a.axis && (a.action != Action::SteerRight || !b.PadsOf(a.action).empty()))
            pads = std::string(a.axis);
        // Buttons follow the axis name, so Drive with X bound reads "right trigger or X".
        for (PadButton p : b.PadsOf(a.action)) pads += (pads.empty() ? "" : " or ") + PadButtonName(p);
        if (pads.empty()) continue;
        // the stick steers both ways
        const std::string does =
            a.action == Action::SteerLeft && b.PadsOf(a.action).empty() ? "steer" : a.does;
        out.push_back({"Gamepad " + pads, does});
    }
    return out;
}

// Pads the keys to a column of 30: "W or Up" has 7 characters and gets 23 spaces. A longer entry
// gets a single space, since the unsigned subtraction would otherwise wrap round to a huge count.
std::string BindingsText(const Bindings& b) {
    constexpr size_t kColumn = 30;
    std::string out;
    for (const BindingRow& r : DescribeBindings(b))
        out += "    " + r.keys + std::string(r.keys.size() < kColumn ? kColumn - r.keys.size() : 1, ' ') +
               r.does + "\n";
    return out;
}

// The default key bindings laid out flat, one row per key, so Drive gives a row for W and one for
// Up. It is built once from Defaults and does not follow a player's own bindings. Back is left out
// because MenuCommand handles it.
const std::vector<KeyBinding>& KeyBindings() {
    static const std::vector<KeyBinding> table = [] {
        std::vector<KeyBinding> out;
        for (const ActionInfo& a : Actions())
            if (a.action != Action::Back)
                for (Key k : Bindings::Defaults().KeysOf(a.action))
                    out.push_back({k, a.control, a.press, a.release});
        out.push_back({Key::F11, {}, Command::ToggleFullscreen, {}});
        return out;
    }();
    return table;
}

// A new menu command has to be added here as well, or it falls to the default and counts as a
// driving one.
bool IsMenuCommand(Command c) {
    switch (c) {
        case Command::MenuUp:
        case Command::MenuDown:
        case Command::MenuLeft:
        case Command::MenuRight:
        case Command::MenuPress:
        case Command::MenuBack:
            return true;
        default:
            return false;
    }
}

// The fixed keys are tested before the bindings, so moving and pressing work however the player
// has set the keys. Only Back comes from the bindings; any other key gives nothing.
std::optional<Command> MenuCommand(Key key, const Bindings& bindings) {
    switch (key) {
        case Key::Up:
            return Command::MenuUp;
        case Key::Down:
            return Command::MenuDown;
        case Key::Left:
            return Command::MenuLeft;
        case Key::Right:
            return Command::MenuRight;
        case Key::Enter:
        case Key::Space:
            return Command::MenuPress;
        default:
            break;
    }
    const auto& back = bindings.KeysOf(Action::Back);
    if (std::find(back.begin(), back.end(), key) != back.end()) return Command::MenuBack;
    return std::nullopt;
}

// A presses in the menus even while it is bound to a driving action, as it is to the handbrake by
// default.
std::optional<Command> MenuCommand(PadButton button, const Bindings& bindings) {
    switch (button) {
        case PadButton::DPadUp:
            return Command::MenuUp;
        case PadButton::DPadDown:
            return Command::MenuDown;
        case PadButton::DPadLeft:
            return Command::MenuLeft;
        case PadButton::DPadRight:
            return Command::MenuRight;
        case PadButton::A:
            return Command::MenuPress;
        default:
            break;
    }
    const auto& back = bindings.PadsOf(Action::Back);
    if (std::find(back.begin(), back.end(), button) != back.end()) return Command::MenuBack;
    return std::nullopt;
}

// Answers for the default bindings; a caller with a player's own bindings must pass them to the
// other overload.
std::optional<Command> MenuCommand(Key key) {
    return MenuCommand(key, Bindings::Defaults());
}

std::optional<Command> MenuCommand(PadButton button) {
    return MenuCommand(button, Bindings::Defaults());
}

std::optional<Key> KeyNamed(const std::string& name) {
    for (const Named& n : kKeyNames)
        if (name == n.name) return n.key;
    return std::nullopt;
}

// The "?" is for display only; KeyNamed does not know it.
std::string KeyName(Key key) {
    for (const Named& n : kKeyNames)
        if (key == n.key) return n.name;
    return "?";
}

std::optional<PadButton> PadButtonNamed(const std::string& name) {
    for (const PadNamed& n : kPadNames)
        if (name == n.name) return n.button;
    return std::nullopt;
}

std::string PadButtonName(PadButton button) {
    for (const PadNamed& n : kPadNames)
        if (button == n.button) return n.name;
    return "?";
}

// The gamepad counterpart of KeyBindings. The pedals and steering have no rows, as their default
// button lists are empty.
const std::vector<PadBinding>& PadBindings() {
    static const std::vector<PadBinding> table = [] {
        std::vector<PadBinding> out;
        for (const ActionInfo& a : Actions())
            if (a.action != Action::Back)
                for (PadButton p : Bindings::Defaults().PadsOf(a.action))
                    out.push_back({p, a.control, a.press, a.release});
        return out;
    }();
    return table;
}

// Cuts out the rest position and stretches what remains over the full range, so the output starts
// at 0 on the zone's edge and does not jump. With a zone of 0.2, an input of 0.6 gives 0.4 / 0.8 =
// 0.5, and -0.6 gives -0.5.
float ApplyDeadZone(float value, float deadZone) {
    const float v = std::clamp(value, -1.0f, 1.0f);
    const float m = std::fabs(v);
    // This also guards the division below: the magnitude is at most 1, so a zone of 1 or more
    // returns here.
    if (m <= deadZone) return 0;
    return std::copysign((m - deadZone) / (1 - deadZone), v);
}

// Makes one pedal serve as brake or drive depending on which way the truck rolls; forwardSpeed is
// negative in reverse. Throttle runs from -1 to 1, with negative values for reversing, and
// throttle and brake are never both set.
DriveControls ToDriveControls(const DriveIntent& in, float forwardSpeed) {
    DriveControls out;
    out.steer = std::clamp(in.steer, -1.0f, 1.0f);
    out.handbrake = std::clamp(in.handbrake, 0.0f, 1.0f);
    const float fwd = std::clamp(in.forward, 0.0f, 1.0f);
    const float back = std::clamp(in.back, 0.0f, 1.0f);
    // With both pedals down the brake wins, by the amount of the back pedal, and there is no
    // throttle.
    if (fwd > 0 && back > 0) {
        out.brake = back;
    } else if (fwd > 0) {
        // Still rolling backwards, so the forward pedal brakes first. The margin of kRollingSpeed
        // lets the truck pull away from a near standstill without having to reach exactly zero.
        if (forwardSpeed < -kRollingSpeed)
            out.brake = fwd;
        else
            out.throttle = fwd;
    } else if (back > 0) {
        // The same the other way round: a full back pedal gives brake 1 while rolling forwards,
        // then throttle -1 once the speed has dropped to kRollingSpeed.
        if (forwardSpeed > kRollingSpeed)
            out.brake = back;
        else
            out.throttle = -back;
    }
    return out;
}

// Moves the steering from its current position towards what the keys ask for, by one frame's step,
// so that a key does not throw the wheel over at once. The result must be passed back in as
// `current` next frame.
float KeySteering(float current, float held, float speedShare, float dt, float rate) {
    const float target = std::clamp(held, -1.0f, 1.0f);
    const float share = std::clamp(speedShare, 0.0f, 1.0f);
    const float cur = std::clamp(current, -1.0f, 1.0f);
    // True when letting go, easing off or reversing: from 0.8, targets of 0, 0.5 and -1 all count.
    // From the centre outwards it is false, and the time then grows with the speed share.
    const bool towardsCentre = std::fabs(target) < std::fabs(cur) || target * cur < 0;
    // a turn the other way first comes back to the centre, at the quicker rate
    const float seconds = towardsCentre
                              ? kKeyCentreSeconds
                              : kKeySteerSeconds + (kKeySteerSecondsAtTop - kKeySteerSeconds) * share;
    // A full turn from centre to lock takes `seconds` at rate 1. Negative times or rates count as
    // zero and leave the steering where it is.
    const float step = std::max(dt, 0.0f) * std::max(rate, 0.0f) / seconds;
    // A reversal stops at the centre for this frame, as the step was sized at the centring rate.
    // From 0.1 towards -1 with a step of 0.2 the result is 0, not -0.1; the next frame goes
    // outwards at its own rate.
    if (target * cur < 0 && step >= std::fabs(cur)) return 0;
    // Lands exactly on the target when it is within reach, so the steering does not swing around
    // it.
    if (std::fabs(target - cur) <= step) return target;
    return cur + std::copysign(step, target - cur);
}

// Skips Back, so Escape means Pause here even though Back has it too. If two actions share a key,
// the earlier one in the table gets it.
const ActionInfo* ControlState::KeyAction(Key key) const {
    for (const ActionInfo& a : Actions()) {
        if (a.action == Action::Back) continue;
        const auto& keys = bindings_.KeysOf(a.action);
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) return &a;
    }
    return nullptr;
}

const ActionInfo* ControlState::PadAction(PadButton button) const {
    for (const ActionInfo& a : Actions()) {
        if (a.action == Action::Back) continue;
        const auto& pads = bindings_.PadsOf(a.action);
        if (std::find(pads.begin(), pads.end(), button) != pads.end()) return &a;
    }
    return nullptr;
}

// Gives the key's press command on the first push only; both the repeat flag and the remembered
// state stop a held key from raising it again. The state is stored before any return, because
// Drive reads it for keys that raise no command.
std::optional<Command> ControlState::KeyDown(Key key, bool repeat) {
    if (key == Key::Count) return std::nullopt;
    const bool wasHeld = keys_[size_t(key)];
    keys_[size_t(key)] = true;
    if (repeat || wasHeld) return std::nullopt;
    if (key == Key::F11) return Command::ToggleFullscreen;
    const ActionInfo* a = KeyAction(key);
    return a ? a->press : std::nullopt;
}

// The release command is given only if the key was known to be down. A key let go after ReleaseAll
// therefore gives nothing.
std::optional<Command> ControlState::KeyUp(Key key) {
    if (key == Key::Count) return std::nullopt;
    const bool wasHeld = keys_[size_t(key)];
    keys_[size_t(key)] = false;
    const ActionInfo* a = KeyAction(key);
    return a && wasHeld ? a->release : std::nullopt;
}

// The first event from a pad creates its entry. Held buttons are kept per pad, so the same button
// on two pads counts as two pushes.
std::optional<Command> ControlState::ButtonDown(int pad, PadButton button) {
    if (button == PadButton::Count) return std::nullopt;
    bool& held = pads_[pad].buttons[size_t(button)];
    const bool wasHeld = held;
    held = true;
    const ActionInfo* a = PadAction(button);
    return a && !wasHeld ? a->press : std::nullopt;
}

std::optional<Command> ControlState::ButtonUp(int pad, PadButton button) {
    if (button == PadButton::Count) return std::nullopt;
    bool& held = pads_[pad].buttons[size_t(button)];
    const bool wasHeld = held;
    held = false;
    const ActionInfo* a = PadAction(button);
    return a && wasHeld ? a->release : std::nullopt;
}

// Stores the raw value for Drive and also turns the left stick into menu steps. A push past
// kStickStep gives one step, and the next comes only after the stick has fallen below kStickRest,
// so a held or trembling stick does not run through the menu.
std::optional<Command> ControlState::Axis(int pad, PadAxis axis, float value) {
    if (axis == PadAxis::Count) return std::nullopt;
    Pad& p = pads_[pad];
    p.axes[size_t(axis)] = value;
    if (axis != PadAxis::LeftX && axis != PadAxis::LeftY) return std::nullopt;
    // Each direction of the stick has its own flag, so resting sideways does not free a push that
    // is still held up or down.
    bool& pushed = p.stickPushed[axis == PadAxis::LeftX ? 0 : 1];
    if (std::fabs(value) < kStickRest) pushed = false;
    if (pushed || std::fabs(value) < kStickStep) return std::nullopt;
    pushed = true;
    if (axis == PadAxis::LeftX) return value < 0 ? Command::MenuLeft : Command::MenuRight;
    return value < 0 ? Command::MenuUp : Command::MenuDown;  // the stick's y grows downwards
}

// The pad's held buttons and axes go with its entry, so Drive stops counting them.
void ControlState::RemovePad(int pad) {
    pads_.erase(pad);
}

void ControlState::ReleaseAll() {
    keys_.fill(false);
    pads_.clear();
    touch_ = {};
}

// Merges all the sources without changing any state. Pedals and handbrake take the strongest
// source, so a key and a half-pulled trigger give 1; steering adds its sources up and clamps the
// sum.
DriveIntent ControlState::Drive() const {
    // Indexed by the control's number, so a further Control value needs a longer array. Starting
    // at 0 and only ever raised, a slot cannot go negative.
    float held[5] = {};  // by Control
    auto hold = [&](Control c, float v) { held[size_t(c)] = std::max(held[size_t(c)], v); };
    for (const ActionInfo& a : Actions()) {
        if (!a.control) continue;
        for (Key k : bindings_.KeysOf(a.action))
            if (keys_[size_t(k)]) hold(*a.control, 1);
    }
    float stick = 0;
    bool stickHeld = false;
    for (const auto& [id, pad] : pads_) {
        for (const ActionInfo& a : Actions()) {
            if (!a.control) continue;
            for (PadButton b : bindings_.PadsOf(a.action))
                if (pad.buttons[size_t(b)]) hold(*a.control, 1);
        }
        hold(Control::Forward, ApplyDeadZone(pad.axes[size_t(PadAxis::RightTrigger)], kTriggerDeadZone));
        hold(Control::Back, ApplyDeadZone(pad.axes[size_t(PadAxis::LeftTrigger)], kTriggerDeadZone));
        const float x = ApplyDeadZone(pad.axes[size_t(PadAxis::LeftX)], kStickDeadZone);
        // The sum can pass 1 when several pads steer, and is clamped only at the end.
        stick += x;
        stickHeld = stickHeld || x != 0;
    }
    hold(Control::Forward, touch_.forward);
    hold(Control::Back, touch_.back);
    hold(Control::Handbrake, touch_.handbrake);

    DriveIntent out;
    out.forward = held[size_t(Control::Forward)];
    out.back = held[size_t(Control::Back)];
    out.handbrake = held[size_t(Control::Handbrake)];
    // Left and right held together cancel out. With the right key held and the stick at -0.4 the
    // result is 0.6.
    out.steer = std::clamp(
        held[size_t(Control::SteerRight)] - held[size_t(Control::SteerLeft)] + stick + touch_.steer, -1.0f,
        1.0f);
    // Set only by a stick outside its dead zone; keys, steering buttons and touch leave it false.
    out.steerAnalogue = stickHeld;
    return out;
}

PedalLayout PedalLayout::Default() {
    // steering at the bottom left, the pedals at the bottom right, clear of the corner buttons the
    // game places (pause top right, radio bottom right)
    const Vec2 bottomLeft{0, 1}, bottomRight{1, 1};
    // The two steering areas share a corner and a size, so offsets of 40 and 270 with a width of
    // 200 leave a gap of 30 between them. The pedals have a gap of 40 in the same way.
    return {{
        {Control::SteerLeft, bottomLeft, {40, -80}, {200, 200}},
        {Control::SteerRight, bottomLeft, {270, -80}, {200, 200}},
        {Control::Back, bottomRight, {-260, -160}, {180, 200}},
        {Control::Forward, bottomRight, {-40, -180}, {180, 340}},
    }};
}

// The first area that contains the point wins if areas overlap. The pointer refers into this
// layout and must not outlive it; null means the point is on no area.
const PedalLayout::Area* PedalLayout::At(Vec2 point) const {
    for (const Area& a : areas)
        if (a.Contains(point)) return &a;
    return nullptr;
}

// Built afresh from the pointers that are down now, so a lifted finger lets go by simply being
// absent from the list. Several fingers can work different areas at once, and two on the same area
// count as one.
DriveIntent PedalLayout::Intent(const std::vector<Vec2>& pointers) const {
    DriveIntent out;
    bool left = false, right = false;
    for (Vec2 p : pointers) {
        const Area* a = At(p);
        if (!a) continue;
        switch (a->control) {
            case Control::Forward:
                out.forward = 1;
                break;
            case Control::Back:
                out.back = 1;
                break;
            case Control::SteerLeft:
                left = true;
                break;
            case Control::SteerRight:
                right = true;
                break;
            case Control::Handbrake:
                out.handbrake = 1;
                break;
        }
    }
    // Gives -1, 0 or 1; a finger on each side cancels to 0.
    out.steer = float(right) - float(left);
    return out;
}

}  // namespace engine::input
