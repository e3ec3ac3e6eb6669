// Costs of saved values: an integer read as game code makes it (from memory), and a write that is
// on disk when it returns.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string_view>
#include <unordered_map>

#include "engine/core/World.h"
#include "engine/prefs/MemoryStore.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/SqliteStore.h"

using namespace engine;

namespace {

class BenchDir {
public:
    BenchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "roadhaul-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~BenchDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The keys a game save holds, so the read looks up a realistic table.
void Populate(PlayerPrefs& p) {
    for (const char* k : {"Level", "UnlockedMission", "unlockleveladd", "Cash", "TotalCash", "TotalEarning",
                          "SelectedVehicle", "currentStreak", "GDPRShown", "consent"})
        p.SetInt(k, 1);
    for (int i = 0; i < 12; ++i) p.SetInt("Velmora" + std::to_string(i), 1);
    p.SetString("lastClaimedTime", "3/3/2025 2:05:09 PM");
}

// Through engine::Prefs(): the World's service lookup, then the read.
void BM_PrefsGetIntThroughWorld(benchmark::State& state) {
    BenchDir dir;
    World world;
    world.MakeCurrent();
    world.SetService(std::make_shared<PlayerPrefs>(SqliteStore::Open(dir.path())));
    Populate(Prefs());
    for (auto _ : state) benchmark::DoNotOptimize(Prefs().GetInt("TotalCash"));
}
BENCHMARK(BM_PrefsGetIntThroughWorld)->Repetitions(5)->ReportAggregatesOnly(true);

// What the read through the world is held against: a hash-map lookup of the same key among the
// same keys.
void BM_MapLookupOfTheSameKey(benchmark::State& state) {
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    PlayerPrefs prefs(std::make_shared<MemoryStore>());
    Populate(prefs);
    std::unordered_map<std::string, int32_t, Hash, std::equal_to<>> map;
    for (const std::string& k : prefs.store().Keys()) map[k] = prefs.GetInt(k);
    for (auto _ : state) {
        // a key the compiler cannot see through, as a read from game code hands it over
        std::string_view key = "TotalCash";
        benchmark::DoNotOptimize(key);
        auto it = map.find(key);
        benchmark::DoNotOptimize(it == map.end() ? 0 : it->second);
    }
}
BENCHMARK(BM_MapLookupOfTheSameKey)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PrefsGetIntHeld(benchmark::State& state) {
    BenchDir dir;
    PlayerPrefs prefs(SqliteStore::Open(dir.path()));
    Populate(prefs);
    for (auto _ : state) benchmark::DoNotOptimize(prefs.GetInt("TotalCash"));
}
BENCHMARK(BM_PrefsGetIntHeld);

// Commit with fsync: what a purchase or level completion waits for.
void BM_PrefsSetIntDurable(benchmark::State& state) {
    BenchDir dir;
    PlayerPrefs prefs(SqliteStore::Open(dir.path()));
    if (!prefs.store().persistent()) {
        state.SkipWithError("no writable temp folder");
        return;
    }
    Populate(prefs);
    int32_t v = 0;
    for (auto _ : state) prefs.SetInt("TotalCash", ++v);
}
BENCHMARK(BM_PrefsSetIntDurable)->Unit(benchmark::kMicrosecond);

void BM_PrefsSetIntMemory(benchmark::State& state) {
    PlayerPrefs prefs(std::make_shared<MemoryStore>());
    Populate(prefs);
    int32_t v = 0;
    for (auto _ : state) prefs.SetInt("TotalCash", ++v);
}
BENCHMARK(BM_PrefsSetIntMemory);

}  // namespace
