// A stand-in for `roadhaul --headless --autoplay` that keeps the same saved progress and prints
// the same report lines, so the crash harness can be checked on its own: with
// --report-before-saving it reports each change before writing it, which the harness must catch.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>

#include "engine/prefs/DataFolderLock.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/SqliteStore.h"
#include "game/scenes/TruckCatalogue.h"

// Plays levels in order on the real store, without a game behind it. Progress lives in the prefs
// and not in local variables, so a process killed anywhere picks up at the saved "UnlockedMission"
// when started again on the same folder. Each pass of the loop fails or completes one level, and a
// completion may be followed by one truck purchase; both go through one helper that ties the save
// to its report line.
int main(int argc, char** argv) {
    std::string dir, levels = "1-15";
    unsigned seed = 1;
    bool reportFirst = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help") {
            std::cout << "--headless --autoplay --levels A-B --data-dir D --fixed-dt S --seed N\n";
            return 0;
        }
        if (a == "--report-before-saving") reportFirst = true;
        if (i + 1 < argc && a == "--data-dir") dir = argv[++i];
        if (i + 1 < argc && a == "--seed") seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        if (i + 1 < argc && a == "--levels") levels = argv[++i];
    }
    // Only the upper end counts: "1-15" gives 15. Without a dash, npos + 1 wraps to 0 and the
    // whole text is read, so "7" gives 7.
    const int last = std::atoi(levels.substr(levels.find('-') + 1).c_str());
    const auto catalogue = game::LoadTruckCatalogue(game::ContentPath("trucks.json"));
    if (!catalogue) {
        std::cerr << catalogue.error() << std::endl;
        return 1;
    }
    const std::vector<game::TruckSpec>& trucks = *catalogue;
    // Taken before the store is opened and kept until main returns.
    engine::DataFolderLock lock(dir, "roadhaul.lock");  // the game's lock file
    if (lock.state() != engine::DataFolderLock::State::Held) return 3;
    engine::PlayerPrefs p(engine::SqliteStore::Open(dir));
    std::mt19937 rng(seed);

    // each change, then its line; or the other way round when asked to be wrong
    auto step = [&](const std::string& line, auto&& save) {
        // The pause after an early report widens the time in which a kill finds the line printed
        // but the store still unchanged.
        if (reportFirst) {
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
            ::usleep(20000);
        }
        {
            // The inner braces end the batch before the report below is printed.
            const engine::PlayerPrefs::Batch together(p);
            save();
        }
        if (!reportFirst) {
            std::printf("%s\n", line.c_str());
            // Stdout into a pipe is block-buffered, so without the flush a SIGKILL would lose
            // lines for changes already saved.
            std::fflush(stdout);
        }
    };
    p.SetInt("Velmora0", 1);
    if (p.GetInt("UnlockedMission") == 0) p.SetInt("UnlockedMission", 1);
    while (p.GetInt("UnlockedMission") <= last) {
        const int level = p.GetInt("UnlockedMission");
        p.SetInt("Level", level);
        ::usleep(10000);  // driving
        const int cash = p.GetInt("TotalCash");
        // About one try in four fails; it saves no pay or unlock, so the same level is played
        // again.
        if (rng() % 4 == 0) {
            step("autoplay level=" + std::to_string(level) +
                     " result=failed timeLeft=0 pay=0 balance=" + std::to_string(cash),
                 [] {});
            continue;
        }
        const int pay = 100 + static_cast<int>(rng() % 500);
        step("autoplay level=" + std::to_string(level) + " result=completed timeLeft=12 pay=" +
                 std::to_string(pay) + " balance=" + std::to_string(cash + pay),
             [&] {
                 p.SetInt("Cash", pay);
                 p.SetInt("TotalCash", cash + pay);
                 p.SetInt("UnlockedMission", level + 1);
             });
        // Truck 0 is granted at the start, so buying begins at 1. The first unowned truck within
        // the balance is taken: with 700, a price of 500 leaves 200.
        for (size_t i = 1; i < trucks.size(); ++i) {
            const std::string key = "Velmora" + std::to_string(i);
            const int balance = p.GetInt("TotalCash");
            if (p.GetInt(key) == 1 || trucks[i].price > balance) continue;
            step("autoplay bought truck=" + std::to_string(i) + " price=" + std::to_string(trucks[i].price) +
                     " balance=" + std::to_string(balance - trucks[i].price),
                 [&] {
                     p.SetInt("TotalCash", balance - trucks[i].price);
                     p.SetInt(key, 1);
                 });
            break;
        }
    }
    return 0;
}
