#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/Widgets.h"

namespace game {

// On the gameplay canvas: what the driver reads while driving (the speed, the gear, the road left
// to the finish, a pointer to the finish while it is out of the picture, the fuel gauge's colour)
// and the get-ready count before the drive. The driving read-outs live on the driving panel and
// are only worked out while it is up.
class DriveReadout : public engine::Behaviour {
public:
    ROADHAUL_BEHAVIOUR(DriveReadout);
    engine::Ref<engine::Text> speedometer;
    engine::Ref<engine::Text> gear;
    engine::Ref<engine::Text> finishDistance;
    engine::Ref<engine::Slider> roadProgress;
    engine::Ref<engine::Image> finishArrow;
    engine::Ref<engine::Text> getReady;
    // Beside the fuel gauge with the colour-blind-safe colours: a shape that says the fuel is low.
    engine::Ref<engine::Image> fuelMark;

    // After the level controller's step, which burns the fuel.
    void LateUpdate() override;

private:
    void ShowDrive();
    void ShowFinishArrow();
};

// "54 km/h".
std::string SpeedText(float kmh);
// "R", "N" (standing with no throttle), "1", "2", ...
std::string GearText(int gear, float speedKmh, float throttle);
// "850 m" (whole metres under 100, tens under 1 km), "1.2 km".
std::string DistanceText(float metres, std::string_view decimalSeparator = ".");
// The fuel gauge's fill: green, amber under 50, red under 20; with the colour-blind-safe palette,
// blue, yellow and vermilion, told apart by their lightness too.
engine::Vec4 FuelColour(float fuel, bool colourBlind = false);
// Whether the fuel gauge's low mark shows.
bool FuelMarkShown(float fuel, bool colourBlind);
// "3", "2", "1" in the last three seconds before the drive, "GO!" for a moment as it starts,
// nothing otherwise.
std::string GetReadyText(double secondsLeft);
// Degrees clockwise on screen from straight ahead to `target`, when the view does not show it
// (0 ahead, 90 to the right, 180 behind); none while it is in the picture.
std::optional<float> OffScreenBearing(const engine::Camera::View& view, float aspect,
                                      const engine::Vec3& target);

}  // namespace game
