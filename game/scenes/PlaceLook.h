#pragma once
#include <string>
#include <utility>
#include <vector>

#include "game/scenes/PlaceModels.h"

namespace engine {
class Environment;
}

// How a level looks: its place's colours, its time of day and its weather.
namespace game {

enum class TimeOfDay { Morning, Noon, Dusk, Night };
enum class Weather { Clear, Rain, Fog };
const std::vector<std::pair<std::string, TimeOfDay>>& TimeOfDayNames();
const std::vector<std::pair<std::string, Weather>>& WeatherNames();

// The palette of a place: each destination's country has its own greens, walls and roofs, tinted
// for the hour and greyed by fog and rain.
models::Palette PaletteFor(models::Destination place, TimeOfDay time, Weather weather = Weather::Clear);

// The sun, the sky, the fog, the stars and the rain of an hour and a weather.
void SetSky(engine::Environment& env, TimeOfDay time, Weather weather);

}  // namespace game
