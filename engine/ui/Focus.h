#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Widgets.h"

namespace engine {

class World;

enum class FocusStep { Up, Down, Left, Right };

// The buttons a click could press now: interactable and on top at their centre (so those of the
// topmost panel), in creation order.
std::vector<Button*> ReachableButtons(World& world);

// The button of `among` nearest `from` in the direction of `step`, by their rectangles on the
// reference canvas; null when none lies that way.
Button* NextFocus(const std::vector<Button*>& among, const Button& from, FocusStep step);

// The button the keys and gamepads point at (a service of the World). It is drawn with a frame
// once a menu key has been used, and a key or button press presses it.
class UiFocus {
public:
    static UiFocus& Of(World& world);
    // The focused button while its frame is shown.
    static Button* Shown(World& world);

    Ref<Button> focused;
    bool shown = false;
};

}  // namespace engine
