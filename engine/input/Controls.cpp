#include "engine/input/Controls.h"

#include <algorithm>
#include <cmath>

namespace engine::input {

const std::vector<KeyBinding>& KeyBindings() {
    static const std::vector<KeyBinding> table = {
        {Key::W, Control::Forward, {}, {}},
        {Key::Up, Control::Forward, {}, {}},
        {Key::S, Control::Back, {}, {}},
        {Key::Down, Control::Back, {}, {}},
        {Key::A, Control::SteerLeft, {}, {}},
        {Key::Left, Control::SteerLeft, {}, {}},
        {Key::D, Control::SteerRight, {}, {}},
        {Key::Right, Control::SteerRight, {}, {}},
        {Key::Space, Control::Handbrake, {}, {}},
        {Key::H, {}, Command::HornOn, Command::HornOff},
        {Key::R, {}, Command::Radio, {}},
        {Key::P, {}, Command::Pause, {}},
        {Key::Escape, {}, Command::Pause, {}},
        {Key::F11, {}, Command::ToggleFullscreen, {}},
        {Key::Backspace, {}, Command::Recover, {}},
        {Key::C, {}, Command::CameraView, {}},
    };
    return table;
}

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

std::optional<Command> MenuCommand(Key key) {
    static const std::map<Key, Command> menu = {
        {Key::Up, Command::MenuUp},       {Key::Down, Command::MenuDown},   {Key::Left, Command::MenuLeft},
        {Key::Right, Command::MenuRight}, {Key::Enter, Command::MenuPress}, {Key::Space, Command::MenuPress},
        {Key::Escape, Command::MenuBack},
    };
    auto it = menu.find(key);
    return it == menu.end() ? std::nullopt : std::optional(it->second);
}

std::optional<Command> MenuCommand(PadButton button) {
    static const std::map<PadButton, Command> menu = {
        {PadButton::DPadUp, Command::MenuUp},     {PadButton::DPadDown, Command::MenuDown},
        {PadButton::DPadLeft, Command::MenuLeft}, {PadButton::DPadRight, Command::MenuRight},
        {PadButton::A, Command::MenuPress},       {PadButton::B, Command::MenuBack},
    };
    auto it = menu.find(button);
    return it == menu.end() ? std::nullopt : std::optional(it->second);
}

std::optional<Key> KeyNamed(const std::string& name) {
    static const std::map<std::string, Key> names = {
        {"W", Key::W},           {"A", Key::A},       {"S", Key::S},         {"D", Key::D},
        {"Up", Key::Up},         {"Down", Key::Down}, {"Left", Key::Left},   {"Right", Key::Right},
        {"Space", Key::Space},   {"H", Key::H},       {"R", Key::R},         {"P", Key::P},
        {"Escape", Key::Escape}, {"F11", Key::F11},   {"Enter", Key::Enter}, {"Backspace", Key::Backspace},
        {"C", Key::C},
    };
    auto it = names.find(name);
    return it == names.end() ? std::nullopt : std::optional(it->second);
}

const std::vector<PadBinding>& PadBindings() {
    static const std::vector<PadBinding> table = {
        {PadButton::A, Control::Handbrake, {}, {}},
        {PadButton::B, {}, Command::HornOn, Command::HornOff},
        {PadButton::Y, {}, Command::Radio, {}},
        {PadButton::Start, {}, Command::Pause, {}},
        {PadButton::Back, {}, Command::Recover, {}},
        // chase, far chase, cab
        {PadButton::X, {}, Command::CameraView, {}},
    };
    return table;
}

float ApplyDeadZone(float value, float deadZone) {
    const float v = std::clamp(value, -1.0f, 1.0f);
    const float m = std::fabs(v);
    if (m <= deadZone) return 0;
    return std::copysign((m - deadZone) / (1 - deadZone), v);
}

DriveControls ToDriveControls(const DriveIntent& in, float forwardSpeed) {
    DriveControls out;
    out.steer = std::clamp(in.steer, -1.0f, 1.0f);
    out.handbrake = std::clamp(in.handbrake, 0.0f, 1.0f);
    const float fwd = std::clamp(in.forward, 0.0f, 1.0f);
    const float back = std::clamp(in.back, 0.0f, 1.0f);
    if (fwd > 0 && back > 0) {
        out.brake = back;
    } else if (fwd > 0) {
        if (forwardSpeed < -kRollingSpeed)
            out.brake = fwd;
        else
            out.throttle = fwd;
    } else if (back > 0) {
        if (forwardSpeed > kRollingSpeed)
            out.brake = back;
        else
            out.throttle = -back;
    }
    return out;
}

float KeySteering(float current, float held, float speedShare, float dt) {
    const float target = std::clamp(held, -1.0f, 1.0f);
    const float share = std::clamp(speedShare, 0.0f, 1.0f);
    const float cur = std::clamp(current, -1.0f, 1.0f);
    const bool towardsCentre = std::fabs(target) < std::fabs(cur) || target * cur < 0;
    // a turn the other way first comes back to the centre, at the quicker rate
    const float seconds = towardsCentre
                              ? kKeyCentreSeconds
                              : kKeySteerSeconds + (kKeySteerSecondsAtTop - kKeySteerSeconds) * share;
    const float step = std::max(dt, 0.0f) / seconds;
    if (target * cur < 0 && step >= std::fabs(cur)) return 0;
    if (std::fabs(target - cur) <= step) return target;
    return cur + std::copysign(step, target - cur);
}

namespace {

const KeyBinding* Find(Key key) {
    for (const KeyBinding& b : KeyBindings())
        if (b.key == key) return &b;
    return nullptr;
}

const PadBinding* Find(PadButton button) {
    for (const PadBinding& b : PadBindings())
        if (b.button == button) return &b;
    return nullptr;
}

}  // namespace

std::optional<Command> ControlState::KeyDown(Key key, bool repeat) {
    if (key == Key::Count) return std::nullopt;
    const bool wasHeld = keys_[size_t(key)];
    keys_[size_t(key)] = true;
    const KeyBinding* b = Find(key);
    if (!b || repeat || wasHeld) return std::nullopt;
    return b->press;
}

std::optional<Command> ControlState::KeyUp(Key key) {
    if (key == Key::Count) return std::nullopt;
    const bool wasHeld = keys_[size_t(key)];
    keys_[size_t(key)] = false;
    const KeyBinding* b = Find(key);
    return b && wasHeld ? b->release : std::nullopt;
}

std::optional<Command> ControlState::ButtonDown(int pad, PadButton button) {
    if (button == PadButton::Count) return std::nullopt;
    bool& held = pads_[pad].buttons[size_t(button)];
    const bool wasHeld = held;
    held = true;
    const PadBinding* b = Find(button);
    return b && !wasHeld ? b->press : std::nullopt;
}

std::optional<Command> ControlState::ButtonUp(int pad, PadButton button) {
    if (button == PadButton::Count) return std::nullopt;
    bool& held = pads_[pad].buttons[size_t(button)];
    const bool wasHeld = held;
    held = false;
    const PadBinding* b = Find(button);
    return b && wasHeld ? b->release : std::nullopt;
}

std::optional<Command> ControlState::Axis(int pad, PadAxis axis, float value) {
    if (axis == PadAxis::Count) return std::nullopt;
    Pad& p = pads_[pad];
    p.axes[size_t(axis)] = value;
    if (axis != PadAxis::LeftX && axis != PadAxis::LeftY) return std::nullopt;
    bool& pushed = p.stickPushed[axis == PadAxis::LeftX ? 0 : 1];
    if (std::fabs(value) < kStickRest) pushed = false;
    if (pushed || std::fabs(value) < kStickStep) return std::nullopt;
    pushed = true;
    if (axis == PadAxis::LeftX) return value < 0 ? Command::MenuLeft : Command::MenuRight;
    return value < 0 ? Command::MenuUp : Command::MenuDown;  // the stick's y grows downwards
}

void ControlState::RemovePad(int pad) {
    pads_.erase(pad);
}

void ControlState::ReleaseAll() {
    keys_.fill(false);
    pads_.clear();
    touch_ = {};
}

DriveIntent ControlState::Drive() const {
    float held[5] = {};  // by Control
    auto hold = [&](Control c, float v) { held[size_t(c)] = std::max(held[size_t(c)], v); };
    for (const KeyBinding& b : KeyBindings())
        if (b.control && keys_[size_t(b.key)]) hold(*b.control, 1);
    float stick = 0;
    bool stickHeld = false;
    for (const auto& [id, pad] : pads_) {
        for (const PadBinding& b : PadBindings())
            if (b.control && pad.buttons[size_t(b.button)]) hold(*b.control, 1);
        hold(Control::Forward, ApplyDeadZone(pad.axes[size_t(PadAxis::RightTrigger)], kTriggerDeadZone));
        hold(Control::Back, ApplyDeadZone(pad.axes[size_t(PadAxis::LeftTrigger)], kTriggerDeadZone));
        const float x = ApplyDeadZone(pad.axes[size_t(PadAxis::LeftX)], kStickDeadZone);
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
    out.steer = std::clamp(
        held[size_t(Control::SteerRight)] - held[size_t(Control::SteerLeft)] + stick + touch_.steer, -1.0f,
        1.0f);
    out.steerAnalogue = stickHeld;
    return out;
}

PedalLayout PedalLayout::Default() {
    // steering at the bottom left, the pedals at the bottom right, clear of the corner buttons the
    // game places (pause top right, radio bottom right)
    const Vec2 bottomLeft{0, 1}, bottomRight{1, 1};
    return {{
        {Control::SteerLeft, bottomLeft, {40, -80}, {200, 200}},
        {Control::SteerRight, bottomLeft, {270, -80}, {200, 200}},
        {Control::Back, bottomRight, {-260, -160}, {180, 200}},
        {Control::Forward, bottomRight, {-40, -180}, {180, 340}},
    }};
}

const PedalLayout::Area* PedalLayout::At(Vec2 point) const {
    for (const Area& a : areas)
        if (a.Contains(point)) return &a;
    return nullptr;
}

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
    out.steer = float(right) - float(left);
    return out;
}

}  // namespace engine::input
