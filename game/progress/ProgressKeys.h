#pragma once
#include <string>
#include <string_view>

// The names of the saved values. They are the save format: renaming one loses players' progress.
namespace game::keys {

inline constexpr std::string_view Level = "Level";                      // int, level to play, 1-based
inline constexpr std::string_view UnlockedMission = "UnlockedMission";  // int, levels 1..n playable
inline constexpr std::string_view UnlockLevelAdd = "unlockleveladd";    // int, written, never read
inline constexpr std::string_view Cash = "Cash";                        // int, last level's final score
inline constexpr std::string_view TotalCash = "TotalCash";              // int, garage balance
inline constexpr std::string_view TotalEarning = "TotalEarning";        // int, main-menu balance
inline constexpr std::string_view TruckPrefix = "Velmora";              // + garage index: int, 1 = owned
inline constexpr std::string_view SelectedVehicle = "SelectedVehicle";  // int, 1-based truck index
inline constexpr std::string_view CurrentStreak = "currentStreak";      // int, next daily reward
inline constexpr std::string_view LastClaimedTime = "lastClaimedTime";  // string, UTC date-time text
inline constexpr std::string_view GDPRShown = "GDPRShown";              // int, 1 = consent dialog shown
inline constexpr std::string_view Consent = "consent";                  // int, 1 = accepted
inline constexpr std::string_view CameraView = "Settings.CameraView";   // int, 0 chase, 1 far chase, 2 cab
inline constexpr std::string_view BestTimeLeftPrefix = "BestTimeLeft";  // + level number: int, whole seconds
// The player's settings: volumes are ints 0 to 100, switches 0 or 1.
inline constexpr std::string_view MasterVolume = "Settings.MasterVolume";
inline constexpr std::string_view MusicVolume = "Settings.MusicVolume";
inline constexpr std::string_view EffectsVolume = "Settings.EffectsVolume";
inline constexpr std::string_view Mute = "Settings.Mute";
inline constexpr std::string_view Quality = "Settings.Quality";          // int, 0 low, 1 medium, 2 high
inline constexpr std::string_view Fullscreen = "Settings.Fullscreen";    // int, 1 = desktop fullscreen
inline constexpr std::string_view Steering = "Settings.Steering";        // int, key steering rate, 50..150 %
inline constexpr std::string_view TextSize = "Settings.TextSize";        // int, 100, 125 or 150 %
inline constexpr std::string_view ColourBlind = "Settings.ColourBlind";  // int, 1 = colour-blind-safe colours
// + an action's name ("Drive"): string, its keys' names space-separated ("W Up")
inline constexpr std::string_view KeyBindingPrefix = "Settings.Key.";
// + an action's name: string, its gamepad buttons' names comma-separated, empty for none
inline constexpr std::string_view PadBindingPrefix = "Settings.Pad.";

// "Velmora" followed by the garage index in decimal: TruckKey(0) == "Velmora0".
std::string TruckKey(int index);
// The most time left at the finish of a level, 1-based: BestTimeLeftKey(3) == "BestTimeLeft3".
std::string BestTimeLeftKey(int level);

}  // namespace game::keys
