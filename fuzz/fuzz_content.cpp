// The content loaders take any bytes: a file either loads into values the game can use or is
// refused with a message naming it; nothing escapes and nothing crashes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "game/rewards/RewardsContent.h"
#include "game/scenes/TruckCatalogue.h"
#if __has_include("game/scenes/LevelCatalogue.h")
#include "game/scenes/LevelCatalogue.h"
#define ROADHAUL_HAS_LEVELS 1
#endif

namespace {

// Aborting makes the fuzzer record the input as a crash. Being noreturn also lets Chosen end
// without a return value.
[[noreturn]] void Broken() {
    std::abort();
}

bool Finite(float v) {
    return std::isfinite(v);
}

void Trucks(const std::string& text) {
    const auto trucks = game::ParseTruckCatalogue(text, "trucks.json");
    if (!trucks) {
        // rfind from position 0 can match only at the start, so this demands that the message
        // begins with the file name.
        if (trucks.error().rfind("trucks.json: ", 0) != 0) Broken();
        return;
    }
    if (trucks->empty() || trucks->front().price != 0) Broken();
    for (const auto& t : *trucks) {
        // Written as !(x > 0) so that NaN, which fails every comparison, is caught as well;
        // infinity passes that test and needs Finite.
        if (t.name.empty() || t.price < 0 || !(t.mass > 0) || !(t.engineForce > 0) || !Finite(t.mass) ||
            !Finite(t.engineForce))
            Broken();
        for (float c : {t.colour.x, t.colour.y, t.colour.z, t.colour.w})
            if (!(c >= 0 && c <= 1)) Broken();
        for (float s : {t.bodySize.x, t.bodySize.y, t.bodySize.z})
            if (!(s > 0) || !Finite(s)) Broken();
    }
}

void Rewards(const std::string& text) {
    const auto days = game::ParseRewardsContent(text, "rewards.json");
    if (!days) {
        if (days.error().rfind("rewards.json: ", 0) != 0) Broken();
        return;
    }
    if (days->empty()) Broken();
    for (const auto& d : *days)
        if (d.type != game::RewardType::GOLD && d.type != game::RewardType::CASH) Broken();
}

#ifdef ROADHAUL_HAS_LEVELS
void Levels(const std::string& text) {
    const auto levels = game::ParseLevelCatalogue(text, "levels.json");
    if (!levels) {
        if (levels.error().rfind("levels.json: ", 0) != 0) Broken();
        return;
    }
    // An empty level list is accepted here, unlike an empty truck or reward list.
    for (const auto& level : *levels)
        if (level.name.empty() || !std::isfinite(level.levelTime) || !(level.levelTime > 0)) Broken();
}
#endif

struct Loader {
    const char* name;
    std::function<void(const std::string&)> load;
};

const Loader kLoaders[] = {
    {"trucks", Trucks},
    {"rewards", Rewards},
#ifdef ROADHAUL_HAS_LEVELS
    {"levels", Levels},
#endif
};

// The build picks one loader by name through ROADHAUL_FUZZ_LOADER; a name not in the table aborts
// on the first input.
const Loader& Chosen() {
    for (const Loader& l : kLoaders)
        if (std::strcmp(l.name, ROADHAUL_FUZZ_LOADER) == 0) return l;
    Broken();
}

}  // namespace

// The loader is looked up once and kept for later inputs. The string takes the explicit size,
// since the bytes may hold zeros and have no terminator. Nothing is caught, so an exception from a
// loader ends the run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Loader& loader = Chosen();
    loader.load(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
