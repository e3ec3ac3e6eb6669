#include "app/GameApp.h"

#include <unistd.h>

#include <chrono>
#include <iostream>
#include <random>
#include <thread>

#include "adnet/WorldLink.h"
#include "app/Autoplay.h"
#include "app/CommandLine.h"
#include "app/Windowed.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/TextFile.h"
#include "engine/core/World.h"
#include "engine/locale/Locale.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/SqliteStore.h"
#ifdef __EMSCRIPTEN__
#include "engine/prefs/WebStore.h"
#endif
#include "engine/testing/Scenario.h"
#include "engine/ui/Layout.h"
#include "game/scenes/ScenarioCommands.h"
#include "game/scenes/Scenes.h"

namespace app {

using engine::testing::Scenario;
using engine::testing::ScenarioCommands;
using engine::testing::ScenarioRunner;

namespace {

std::optional<Scenario> LoadScenario(const std::string& path, const ScenarioCommands& commands) {
    const auto text = engine::ReadTextFile(path, engine::testing::kMaxScenarioBytes);
    if (!text) {
        std::cerr << "scenario " << path << " " << text.error() << std::endl;
        return std::nullopt;
    }
    auto parsed = engine::testing::ParseScenario(*text, commands);
    if (!parsed) {
        std::cout << parsed.error() << std::endl;
        return std::nullopt;
    }
    return std::move(parsed).value();
}

// A headless run keeps the command, so that a file written for a window still reads, and fails
// only when it comes to the picture.
void AddScreenshot(ScenarioCommands& commands, Windowed* windowed) {
    using engine::testing::ScenarioStep;
    commands.Add({.name = "screenshot",
                  .required = {engine::testing::ScenarioArg::Text()},
                  .run = [windowed](ScenarioStep& s) {
                      if (!windowed) return s.Fail("screenshot is available in windowed runs only");
                      if (const engine::Status shot = windowed->Screenshot(s.world, s.args[0]); !shot)
                          s.Fail("screenshot \"" + s.args[0] + "\" failed: " + shot.error());
                  }});
}

int Run(Options& o, const std::string& dataDir, const std::string& logFile) {
    std::unique_ptr<Windowed> windowed;
    if (!o.headless) {
        if (auto opened = Windowed::Open(o)) {
            windowed = std::move(*opened);
        } else {
            std::cerr << "no display (" << opened.error() << "): running headless" << std::endl;
            o.headless = true;
        }
    }
    const bool scenario = !o.script.empty();
    if (!scenario)
        std::cout << "Roadhaul " << Version() << " \u2014 saves in " << (dataDir.empty() ? "memory" : dataDir)
                  << " \u2014 " << (windowed ? "renderer " + windowed->Renderer() : std::string("headless"))
                  << std::endl;

    std::optional<ScenarioRunner> runner;
    if (!o.script.empty()) {
        ScenarioCommands commands;
        game::RegisterScenarioCommands(commands);
        AddScreenshot(commands, windowed.get());
        auto sc = LoadScenario(o.script, commands);
        if (!sc) return 2;
        runner.emplace(std::move(*sc), std::move(commands));
    }

    engine::World world(std::make_unique<engine::FixedFrameClock>(o.fixedDt));
    if (o.headless) engine::Application::LogUrlsOnly(world);
    if (o.headless && o.windowSizeGiven)
        engine::ui::UiLayout::Of(world).window = {float(o.windowWidth), float(o.windowHeight)};

#ifdef __EMSCRIPTEN__
    world.SetService(std::make_shared<engine::PlayerPrefs>(engine::WebStore::Open(dataDir)));
#else
    world.SetService(std::make_shared<engine::PlayerPrefs>(engine::SqliteStore::Open(dataDir)));
#endif
    world.SetService(std::make_shared<engine::Locale>(o.locale.empty() ? engine::Locale::FromEnvironment()
                                                                       : engine::Locale::FromName(o.locale)));
    const uint32_t seed = o.seed ? *o.seed : std::random_device{}();
    world.random().Seed(seed);
    // main has checked the text; the loop then waits each frame for the callbacks due by then
    const auto policy = adnet::DeliveryPolicy::Parse(o.ads, seed);
    if (!policy) {
        std::cerr << policy.error() << std::endl;
        return 2;
    }
    adnet::Install(world, *policy, o.headless);
    game::SetUpWorld(world, o.headless);
    // a broken file of content the game needs stops it before it starts, not half-way into a level
    if (const engine::Status content = game::CheckContent(); !content) {
        std::cerr << content.error() << std::endl;
        return 1;
    }
    std::optional<Autoplay> bot;
    if (o.autoplay) {
        bot.emplace(LevelRange{o.firstLevel, o.lastLevel}, std::cout, std::cerr);
        // a line redrawn in place only on a terminal, and only when no log line can cut into it
        if (::isatty(STDOUT_FILENO) && !scenario && !o.verbose && !logFile.empty())
            bot->SetReport(Autoplay::Report::Table);
    }
    if (windowed) windowed->Attach(world, o);

    // the picture of the end of the run
    auto finalShot = [&]() -> int {
        if (o.screenshot.empty()) return 0;
        if (!windowed) {
            std::cerr << "--screenshot needs a window: no picture written" << std::endl;
            return 1;
        }
        if (const engine::Status shot = windowed->Screenshot(world, o.screenshot); !shot) {
            std::cerr << "screenshot " << o.screenshot << " failed: " << shot.error() << std::endl;
            return 1;
        }
        return 0;
    };

    auto report = [&](ScenarioRunner::Status s) {
        if (s == ScenarioRunner::Status::Failed) {
            std::cout << runner->failure() << std::endl;
            return 1;
        }
        std::cout << "scenario passed: " << runner->commandCount() << " commands" << std::endl;
        return finalShot();
    };

    // commands before the first one that runs frames act before the boot scene starts
    if (runner) {
        auto s = runner->Step(world);
        if (s != ScenarioRunner::Status::RunFrame) return report(s);
    }
    world.LoadSceneNow(0);

    const int64_t frameLimit = o.frames.value_or(-1);
    double secondsLimit = o.seconds.value_or(-1);
    if (!runner && !bot && !windowed && frameLimit < 0 && secondsLimit < 0) {
        std::cout << "no script and no limit: running 10 seconds (see --frames, --seconds, --script)"
                  << std::endl;
        secondsLimit = 10;
    }
    // on virtual time the frames come as fast as they can unless a pace holds them back
    const bool virtualClock = o.headless || o.virtualTime;
    const double pace = virtualClock ? o.pace.value_or(0) : 0;
    const auto wallStart = std::chrono::steady_clock::now();
    int64_t frames = 0;
    while (!world.quitRequested()) {
        if (runner) {
            auto s = runner->Step(world);
            if (s != ScenarioRunner::Status::RunFrame) return report(s);
        }
        if (bot && bot->Step(world) == Autoplay::Status::Done) return bot->exitCode();
        if (frameLimit >= 0 && frames >= frameLimit) break;
        const double t = world.time().unscaledTime;
        if (secondsLimit >= 0 && t >= secondsLimit - 1e-9) break;
        if (windowed && !windowed->BeforeFrame(world)) break;
        if (pace > 0)
            std::this_thread::sleep_until(wallStart +
                                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                              std::chrono::duration<double>(t / pace)));
        world.Frame();
        if (windowed) windowed->AfterFrame(world);
        ++frames;
    }
    const int shot = finalShot();
    if (runner && runner->failure().empty() && !world.quitRequested()) {
        std::cout << "scenario stopped by the run's frame or time limit before its end" << std::endl;
        return 1;
    }
    return shot;
}

}  // namespace

// A person at the terminal sees a line when the game starts and one when it ends, the demo's
// table, and the warnings and errors on standard error; the log lines go to the log file. A
// scenario run, or a verbose one, has every log line on standard output as well, where QA and
// the tests read them.
int RunGame(const Options& options) {
    Options o = options;
    const bool scenario = !o.script.empty();
    engine::Debug::SetConsole(scenario || o.verbose);
    const std::string dataDir = o.dataDir.empty() ? engine::DefaultDataDir(kDataFolderName) : o.dataDir;
    std::string logFile = o.logFile.empty() && !dataDir.empty() ? dataDir + "/" + kLogFileName : o.logFile;
    if (!logFile.empty())
        if (const engine::Status opened = engine::Debug::SetFile(logFile); !opened) {
            std::cerr << opened.error() << "; logging to the console only" << std::endl;
            engine::Debug::SetConsole(true);
            logFile.clear();
        }
    const int code = Run(o, dataDir, logFile);
    if (!scenario)
        std::cout << "Roadhaul closed" << (logFile.empty() ? "" : "; its log is " + logFile) << std::endl;
    return code;
}

}  // namespace app
