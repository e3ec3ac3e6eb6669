// Costs of saved values: an integer read as game code makes it (from memory), and a write that is
// on disk when it returns.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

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
BENCHMARK(BM_PrefsGetIntThroughWorld);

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
