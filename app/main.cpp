#include <iostream>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "engine/locale/Locale.h"
#include "engine/prefs/DataFolderLock.h"
#include "engine/prefs/SqliteStore.h"

// Every command-line error is one line on standard error and exit code 2.
int main(int argc, char** argv) {
    app::CommandLine line = app::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!line.run) {
        std::cout << line.out << std::flush;
        if (!line.err.empty()) std::cerr << line.err << std::endl;
        return line.exitCode;
    }
    app::Options& o = line.options;
    // an unknown culture is no reason to stop: the game plays in the nearest one it knows
    if (!o.locale.empty()) {
        if (const auto locale = engine::Locale::Find(o.locale); !locale) {
            o.locale = engine::Locale::Nearest(o.locale).name();
            std::cerr << locale.error() << "; using " << o.locale << std::endl;
        }
    }
    // a second game on the same folder would overwrite the first one's progress
    if (o.dataDir.empty()) o.dataDir = engine::DefaultDataDir(app::kDataFolderName);
    engine::DataFolderLock lock(o.dataDir, app::kLockFileName);
    if (lock.state() == engine::DataFolderLock::State::Busy) {
        std::cerr << "roadhaul: the data folder " << o.dataDir << " is in use by another roadhaul"
                  << (lock.holder().empty() ? "" : " (process " + lock.holder() + ")")
                  << "; close it first or pass another --data-dir" << std::endl;
        return 3;
    }
    if (lock.state() == engine::DataFolderLock::State::Refused) {
        std::cerr << "roadhaul: " << lock.problem() << " or pass another --data-dir" << std::endl;
        return 3;
    }
    return app::RunGame(o);
}
