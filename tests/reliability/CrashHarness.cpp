// Plays the game through with its autoplay bot and kills it with SIGKILL at random moments,
// restarting it each time. After every kill the store must open cleanly, hold everything the bot
// had reported saved, and keep the progress rules:
//   "Level" 1..15, "UnlockedMission" never lower, an owned truck stays owned, and "TotalCash"
//   equal to the pays minus the purchases (a kill may fall between a save and its report line;
//   such a change is accepted once, when it is one whole completion or purchase).
// The bot prints, each after the values are saved:
//   autoplay level=<n> result=<completed|failed> timeLeft=<s> pay=<n> balance=<n>
//   autoplay bought truck=<index> price=<n> balance=<n>
//
//   crash_harness GAME WORKDIR [--kills N] [--seed S] [--levels A-B] [--catalogue trucks.json]
// Exit 0: passed; 1: a rule was broken; 77: the game has no --autoplay (skipped).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/SqliteStore.h"
#include "game/scenes/TruckCatalogue.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    std::string game, workDir, levels = "1-15", catalogue;
    int kills = 30;
    unsigned seed = 1;
};

[[noreturn]] void Fail(const std::string& why) {
    std::cout << "crash harness: FAILED: " << why << std::endl;
    std::exit(1);
}

std::string Capture(const std::string& cmd) {
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

// key=value words of a report line.
std::map<std::string, std::string> Fields(const std::string& line) {
    std::map<std::string, std::string> f;
    std::istringstream in(line);
    std::string word;
    while (in >> word)
        if (auto eq = word.find('='); eq != std::string::npos) f[word.substr(0, eq)] = word.substr(eq + 1);
    return f;
}

int Int(const std::map<std::string, std::string>& f, const std::string& key, const std::string& line) {
    auto it = f.find(key);
    if (it == f.end()) Fail("report line without " + key + ": " + line);
    try {
        size_t used = 0;
        const long v = std::stol(it->second, &used);
        if (used != it->second.size()) throw std::invalid_argument(key);
        return static_cast<int>(v);
    } catch (const std::exception&) {
        Fail("report line with a bad " + key + ": " + line);
    }
}

// What the harness knows must be in the store.
struct Known {
    int balance = 0;   // "TotalCash" as last reported, or as found after a restart
    int unlocked = 0;  // lower bound of "UnlockedMission"
    std::set<int> owned;
    long completions = 0, failures = 0, purchases = 0, unreported = 0;
    long pays = 0, spent = 0, unreportedDelta = 0;

    void Add(const Known& k) {
        completions += k.completions;
        failures += k.failures;
        purchases += k.purchases;
        unreported += k.unreported;
    }
};

class Harness {
public:
    Harness(Options o, std::vector<int> prices)
        : o_(std::move(o)), prices_(std::move(prices)), rng_(o_.seed) {}

    int Run() {
        const std::string data = o_.workDir + "/data";
        std::filesystem::create_directories(o_.workDir);
        int kills = 0, starts = 0, playthroughs = 0;
        const auto deadline = Clock::now() + std::chrono::minutes(20);
        // Kill moments: at random in the run, or just after a report line, where a save and its
        // report are closest. A run that reports nothing before its kill waits longer next time.
        double window = 0.05;
        std::filesystem::remove_all(data);
        for (;;) {
            if (Clock::now() > deadline) Fail("the playthroughs did not end within 20 minutes");
            ++starts;
            const double after = std::uniform_real_distribution<double>(0.002, window)(rng_);
            const int afterReports = std::uniform_int_distribution<int>(0, 2)(rng_) == 0
                                         ? std::uniform_int_distribution<int>(1, 3)(rng_)
                                         : 0;
            const RunEnd end =
                Play(data, kills < o_.kills ? std::optional<double>(after) : std::nullopt, afterReports);
            if (end.killed) {
                ++kills;
                window = end.reports == 0 ? std::min(window * 1.5, 60.0) : std::max(window / 1.2, 0.005);
            }
            CheckStore(data, end.killed);
            if (end.killed) continue;
            if (end.code != 0) Fail("the game exited with " + std::to_string(end.code));
            ++playthroughs;
            if (known_.completions == 0) Fail("a playthrough completed no level");
            if (kills >= o_.kills) break;
            // the game was faster than the kills: play through again from nothing
            std::filesystem::remove_all(data);
            totals_.Add(known_);
            known_ = Known{};
        }
        totals_.Add(known_);
        std::cout << "crash harness: passed: " << kills << " kills over " << playthroughs
                  << " playthrough(s), " << starts << " starts, " << totals_.completions << " completions, "
                  << totals_.failures << " failures, " << totals_.purchases << " purchases, "
                  << totals_.unreported << " saved changes whose report a kill cut off; at the end TotalCash "
                  << known_.balance << " = pays " << known_.pays << " - purchases " << known_.spent
                  << " + cut-off changes " << known_.unreportedDelta << std::endl;
        if (known_.balance != known_.pays - known_.spent + known_.unreportedDelta)
            Fail("the sums do not add up");
        return 0;
    }

private:
    struct RunEnd {
        bool killed = false;
        int code = 0;
        int reports = 0;
    };

    RunEnd Play(const std::string& data, std::optional<double> killAfter, int killAfterReports) {
        int out[2];
        if (::pipe(out) != 0) Fail("pipe");
        const std::string seed = std::to_string(rng_());
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::close(out[1]);
            // verbose: the log's lines come too, and a "saved progress:" one fails the run
            ::execl(o_.game.c_str(), o_.game.c_str(), "--headless", "--autoplay", "--verbose", "--levels",
                    o_.levels.c_str(), "--data-dir", data.c_str(), "--fixed-dt", "0.05", "--seed",
                    seed.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        RunEnd end;
        const auto start = Clock::now();
        std::string pending;
        // Every complete line the game wrote counts, those still in the pipe at the kill too.
        auto take = [&](const char* bytes, size_t n) {
            pending.append(bytes, n);
            for (size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
                const std::string line = pending.substr(0, nl);
                pending.erase(0, nl + 1);
                if (Report(line)) ++end.reports;
            }
        };
        auto due = [&] {
            if (!killAfter) return false;
            if (killAfterReports > 0) return end.reports >= killAfterReports;
            return std::chrono::duration<double>(Clock::now() - start).count() >= *killAfter;
        };
        bool open = true;
        char buf[4096];
        while (open && !due()) {
            int waitMs = 200;
            if (killAfter && killAfterReports == 0) {
                const double left = *killAfter - std::chrono::duration<double>(Clock::now() - start).count();
                waitMs = std::clamp(static_cast<int>(left * 1000), 0, 200);
            }
            pollfd p{out[0], POLLIN, 0};
            if (::poll(&p, 1, waitMs) > 0) {
                const ssize_t n = ::read(out[0], buf, sizeof buf);
                if (n <= 0)
                    open = false;
                else
                    take(buf, static_cast<size_t>(n));
            }
        }
        if (open) {
            ::kill(pid, SIGKILL);
            end.killed = true;
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) take(buf, static_cast<size_t>(n));
        ::close(out[0]);
        if (end.killed && WIFEXITED(status)) end.killed = false;  // it ended by itself just before the kill
        if (!end.killed) end.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return end;
    }

    // Reads one line of the game's output; true when it is a report.
    bool Report(const std::string& line) {
        if (line.rfind("saved progress:", 0) == 0) Fail("the game logged: " + line);
        if (line.rfind("autoplay ", 0) != 0 || line.rfind("autoplay done:", 0) == 0) return false;
        const auto f = Fields(line);
        if (f.count("level")) {
            const int level = Int(f, "level", line), pay = Int(f, "pay", line),
                      balance = Int(f, "balance", line);
            const std::string result = f.count("result") ? f.at("result") : "";
            if (result == "completed") {
                if (balance != known_.balance + pay)
                    Fail("level " + std::to_string(level) + " paid " + std::to_string(pay) + " onto " +
                         std::to_string(known_.balance) + " but reported " + std::to_string(balance));
                ++known_.completions;
                known_.pays += pay;
                known_.unlocked = std::max(known_.unlocked, level + 1);
            } else if (result == "failed") {
                if (balance != known_.balance) Fail("a failed level changed the balance: " + line);
                ++known_.failures;
            } else {
                Fail("unknown result: " + line);
            }
            known_.balance = balance;
            return true;
        }
        if (f.count("truck")) {
            const int truck = Int(f, "truck", line), price = Int(f, "price", line),
                      balance = Int(f, "balance", line);
            if (balance != known_.balance - price) Fail("a purchase did not take its price: " + line);
            if (truck < 0 || truck >= static_cast<int>(prices_.size()) || prices_[truck] != price)
                Fail("a purchase at a price the catalogue does not have: " + line);
            known_.balance = balance;
            known_.owned.insert(truck);
            ++known_.purchases;
            known_.spent += price;
            return true;
        }
        Fail("unknown report line: " + line);
    }

    void CheckStore(const std::string& data, bool afterKill) {
        engine::Debug::Clear();
        auto store = engine::SqliteStore::Open(data);
        if (!engine::Debug::Lines().empty())
            Fail("the store did not open cleanly: " + engine::Debug::Lines()[0]);
        if (!store->persistent()) Fail("the store opened in memory only");
        engine::PlayerPrefs p(std::shared_ptr<engine::KeyValueStore>(std::move(store)));
        if (p.HasKey("Level") && (p.GetInt("Level") < 1 || p.GetInt("Level") > 15))
            Fail("Level is " + std::to_string(p.GetInt("Level")));
        const int unlocked = p.GetInt("UnlockedMission");
        if (unlocked < known_.unlocked)
            Fail("UnlockedMission is " + std::to_string(unlocked) + ", below " +
                 std::to_string(known_.unlocked));
        known_.unlocked = unlocked;
        std::set<int> owned;
        for (int i = 0; i < static_cast<int>(prices_.size()); ++i)
            if (p.GetInt(std::string("Velmora") + std::to_string(i)) == 1) owned.insert(i);
        for (int t : known_.owned)
            if (!owned.count(t)) Fail("truck " + std::to_string(t) + " was owned and is not");
        std::vector<int> newlyOwned;
        for (int t : owned)
            if (!known_.owned.count(t) && t != 0) newlyOwned.push_back(t);

        // A kill between a save and its report leaves one change the harness has not heard of.
        const int cash = p.GetInt("TotalCash");
        const int delta = cash - known_.balance;
        if (delta != 0) {
            const bool purchase = newlyOwned.size() == 1 && delta == -prices_[newlyOwned[0]];
            const bool completion = delta > 0 && newlyOwned.empty();
            if (!afterKill || !(purchase || completion))
                Fail("TotalCash is " + std::to_string(cash) + ", reported " + std::to_string(known_.balance) +
                     (afterKill ? "" : " at a clean exit"));
            ++known_.unreported;
            known_.unreportedDelta += delta;
        } else if (!newlyOwned.empty() && prices_[newlyOwned[0]] != 0) {
            Fail("truck " + std::to_string(newlyOwned[0]) + " is owned but its price was never paid");
        }
        known_.balance = cash;
        for (int t : owned) known_.owned.insert(t);
    }

    Options o_;
    std::vector<int> prices_;
    std::mt19937 rng_;
    Known known_, totals_;
};

}  // namespace

int main(int argc, char** argv) {
    Options o;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--kills" && hasValue)
            o.kills = std::atoi(args[++i].c_str());
        else if (args[i] == "--seed" && hasValue)
            o.seed = static_cast<unsigned>(std::strtoul(args[++i].c_str(), nullptr, 10));
        else if (args[i] == "--levels" && hasValue)
            o.levels = args[++i];
        else if (args[i] == "--catalogue" && hasValue)
            o.catalogue = args[++i];
        else if (o.game.empty())
            o.game = args[i];
        else if (o.workDir.empty())
            o.workDir = args[i];
        else
            Fail("unknown argument " + args[i]);
    }
    if (o.game.empty() || o.workDir.empty()) {
        std::cerr
            << "usage: crash_harness GAME WORKDIR [--kills N] [--seed S] [--levels A-B] [--catalogue FILE]\n";
        return 2;
    }
    if (Capture(o.game + " --help 2>&1").find("--autoplay") == std::string::npos) {
        std::cout << "crash harness: " << o.game << " does not take --autoplay yet; skipped" << std::endl;
        return 77;
    }
    std::vector<int> prices;
    const auto trucks =
        game::LoadTruckCatalogue(o.catalogue.empty() ? game::ContentPath("trucks.json") : o.catalogue);
    if (!trucks) Fail(trucks.error());
    for (const auto& t : *trucks) prices.push_back(t.price);
    return Harness(o, prices).Run();
}
