#pragma once

// The scenes in build order; a load names its target with one of these.
namespace game::scenes {

inline constexpr const char* kBoot = "boot";
inline constexpr const char* kSplash = "Splash";
inline constexpr const char* kMainMenu = "Main Menu";
inline constexpr const char* kTruckSelection = "Truck Selection";
inline constexpr const char* kLevelsSelection = "Levels selection";
inline constexpr const char* kGamePlay = "Game Play";

// The splash's build index: the boot scene opens it once the consent question is settled.
inline constexpr int kSplashIndex = 1;

}  // namespace game::scenes
