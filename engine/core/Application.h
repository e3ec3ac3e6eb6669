#pragma once
#include <string>

namespace engine {

class World;

// Screen sleep settings, as the phone platforms name them.
struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

class Application {
public:
    static void Quit();
    // Opens an address in the system's browser. Only http, https and mailto addresses are
    // opened, by running the desktop's opener with the address as its one argument (no shell);
    // anything else is refused with one log line. Returns whether it was handed on.
    static bool OpenURL(const std::string& url);
    static bool IsOpenableUrl(const std::string& url);
    // For a run without a screen, where nobody would see a browser open: from then on OpenURL
    // only logs the address it would have opened.
    static void LogUrlsOnly(World& world);
    static void SetSleepTimeout(int timeout);
    static int sleepTimeout();
};

}  // namespace engine
