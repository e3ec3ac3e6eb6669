/*
 * Refreshes the driving display from the game's state. LateUpdate handles the countdown and the
 * fuel gauge, then calls ShowDrive while the game-play panel is visible; ShowDrive fills in speed,
 * gear, distance and progress and ends with ShowFinishArrow. The wording, colours and bearing come
 * from free functions that work from their arguments alone. ShowDrive and ShowFinishArrow use
 * GameManager::instance unchecked and rely on LateUpdate having found it.
 */
#include "game/level/DriveReadout.h"

#include <cmath>
#include <cstdio>

#include "engine/core/World.h"
#include "engine/locale/Locale.h"
#include "engine/vehicle/TruckController.h"
#include "game/level/GameManager.h"
#include "game/level/LevelRoad.h"
#include "game/menus/Settings.h"

namespace game {

namespace {

constexpr float kAmberFuel = 50, kRedFuel = 20;
constexpr engine::Vec4 kFuelGreen{0.2f, 0.8f, 0.3f, 1}, kFuelAmber{1, 0.65f, 0.1f, 1},
    kFuelRed{0.95f, 0.2f, 0.15f, 1};
constexpr double kCountFrom = 3, kGoSeconds = 1;
constexpr float kStandingKmh = 1;
// The reference canvas: the picture the player sees has its shape.
constexpr float kCanvasAspect = 1920.0f / 1080.0f;

}  // namespace

std::string SpeedText(float kmh) {
    return std::to_string(std::lround(std::max(kmh, 0.0f))) + " km/h";
}

// N needs both a speed under 1 km/h and no throttle, and wins over R. Otherwise a gear of 0 is
// shown as 1.
std::string GearText(int gear, float speedKmh, float throttle) {
    if (speedKmh < kStandingKmh && throttle == 0) return "N";
    if (gear < 0) return "R";
    return std::to_string(std::max(gear, 1));
}

std::string DistanceText(float metres, std::string_view decimalSeparator) {
    const float m = std::max(metres, 0.0f);
    // The limits follow what rounding would show: 99.4 gives 99 m, and 99.5 goes on to the next
    // line as 100 m. There 994 gives 990 m, but 995 rounds to 100 tens and so becomes 1.0 km.
    if (m < 99.5f) return std::to_string(std::lround(m)) + " m";
    if (const long tens = std::lround(m / 10); tens < 100) return std::to_string(tens * 10) + " m";
    const long tenths = std::lround(m / 100);
    return std::to_string(tenths / 10) + std::string(decimalSeparator) + std::to_string(tenths % 10) + " km";
}

engine::Vec4 FuelColour(float fuel, bool colourBlind) {
    static const engine::Vec4 kSafeHigh{0, 0.45f, 0.7f, 1}, kSafeLow{0.94f, 0.89f, 0.26f, 1},
        kSafeEmpty{0.84f, 0.37f, 0, 1};
    // A limit belongs to the higher band: exactly 20 is amber and exactly 50 is green.
    if (fuel < kRedFuel) return colourBlind ? kSafeEmpty : kFuelRed;
    if (fuel < kAmberFuel) return colourBlind ? kSafeLow : kFuelAmber;
    return colourBlind ? kSafeHigh : kFuelGreen;
}

bool FuelMarkShown(float fuel, bool colourBlind) {
    return colourBlind && fuel < kAmberFuel;
}

std::string GetReadyText(double secondsLeft) {
    // Exactly 3 seconds left shows 3, 2.4 shows 3 as well, and GO! runs from 0 until just before
    // -1.
    if (secondsLeft > kCountFrom || secondsLeft <= -kGoSeconds) return "";
    if (secondsLeft > 0) return std::to_string(static_cast<int>(std::ceil(secondsLeft)));
    return "GO!";
}

std::optional<float> OffScreenBearing(const engine::Camera::View& view, float aspect,
                                      const engine::Vec3& target) {
    // A point is in the picture when x, y and z lie within w of zero. Testing against w instead of
    // dividing by it means a negative w, as behind a perspective camera, never passes.
    const glm::vec4 clip = view.ProjectionMatrix(aspect) * view.ViewMatrix() * glm::vec4(target, 1);
    // beyond the far plane it is not drawn, so not in the picture either
    if (clip.w > 0 && std::fabs(clip.x) <= clip.w && std::fabs(clip.y) <= clip.w &&
        std::fabs(clip.z) <= clip.w)
        return std::nullopt;
    const engine::Vec3 local = glm::inverse(view.rotation) * (target - view.position);
    // Measured from the camera's local +z towards +x, ignoring height: a target at local (5, 2, 0)
    // gives 90, one at (-5, 2, 0) gives -90.
    return glm::degrees(std::atan2(local.x, local.z));
}

void DriveReadout::LateUpdate() {
    GameManager* gm = GameManager::instance.get();
    if (!gm) return;
    if (engine::Text* count = getReady.get()) {
        const std::optional<double> left = gm->getReadyLeft();
        const bool over = gm->isLevelCompleted || gm->isLevelFailed || gm->isGamePaused;
        // An empty text also hides the label, so a completed, failed or paused level takes the
        // countdown off the screen.
        count->text = left && !over ? GetReadyText(*left) : "";
        count->gameObject().SetActive(!count->text.empty());
    }
    if (auto* fuel = gm->fuelConsumption.get()) {
        const bool safe = settings::ColourBlind();
        fuel->fillColor = FuelColour(fuel->value(), safe);
        if (engine::Image* mark = fuelMark.get()) {
            const bool shown = FuelMarkShown(fuel->value(), safe);
            if (mark->gameObject().activeSelf() != shown) mark->gameObject().SetActive(shown);
            mark->color = fuel->fillColor;
        }
    }
    if (gm->gamePlayPanel && gm->gamePlayPanel->activeInHierarchy()) ShowDrive();
}

void DriveReadout::ShowDrive() {
    GameManager* gm = GameManager::instance.get();
    if (const engine::TruckController* truck = gm->currentTruckController()) {
        const float kmh = truck->speedKmh();
        if (auto* t = speedometer.get()) t->text = SpeedText(kmh);
        if (auto* t = gear.get()) t->text = GearText(truck->gear(), kmh, truck->controls.throttle);
    }
    // Without a position on the road, the distance, the bar and the arrow keep what they last
    // showed.
    const auto on = TruckOnRoad(world());
    if (!on) return;
    if (auto* t = finishDistance.get())
        t->text = DistanceText(on->distanceToFinish(), engine::CurrentLocale().decimalSeparator());
    if (auto* bar = roadProgress.get()) bar->setValue(on->driven());
    ShowFinishArrow();
}

void DriveReadout::ShowFinishArrow() {
    engine::Image* arrow = finishArrow.get();
    GameManager* gm = GameManager::instance.get();
    const LevelsInfo* level = gm->currentLevel();
    const engine::GameObject* finish = level ? level->FinishPoint.get() : nullptr;
    const auto view = engine::Camera::CurrentView(world());
    if (!arrow) return;
    // Stays empty when there is no finish or camera view, or when the finish is in the picture;
    // the arrow is then hidden.
    std::optional<float> bearing;
    if (finish && view) bearing = OffScreenBearing(*view, kCanvasAspect, finish->transform().position());
    if (bearing) arrow->rotation = *bearing;
    arrow->gameObject().SetActive(bearing.has_value());
}

}  // namespace game
