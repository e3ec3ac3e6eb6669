/*
 * Passes quit requests and the sleep timeout to the current World, and opens addresses outside the
 * program. OpenURL checks the address first, then hands it to the World's urlOpener if one is set,
 * and otherwise starts the desktop's opener as a child process.
 */
#include "engine/core/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <thread>

#include "engine/core/Debug.h"
#include "engine/core/World.h"

extern char** environ;

namespace engine {

void Application::Quit() {
    World::Current().RequestQuit();
}

bool Application::IsOpenableUrl(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos || url.size() > 2048) return false;
    std::string scheme = url.substr(0, colon);
    // Schemes ignore case, so HTTPS is accepted like https. Only this copy is lowered; the address
    // is passed on as given.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (scheme != "http" && scheme != "https" && scheme != "mailto") return false;
    if ((scheme == "http" || scheme == "https") && url.compare(colon, 3, "://") != 0) return false;
    // no control characters or spaces: an address is one token
    return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

void Application::LogUrlsOnly(World& world) {
    // With this hook set, OpenURL returns true although nothing opens.
    world.urlOpener = [](const std::string& url) { Debug::Log("OpenURL: headless run, not opened: " + url); };
}

bool Application::OpenURL(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        Debug::Log("OpenURL refused an address that is not http, https or mailto");
        return false;
    }
    World& w = World::Current();
    // The hook comes after the check, so it receives only addresses that passed it.
    if (w.urlOpener) {
        w.urlOpener(url);
        return true;
    }
#ifdef __EMSCRIPTEN__
    // no process to start in the web build: the page opens addresses through urlOpener
    Debug::Log("OpenURL: no browser opener (xdg-open) on this system");
    return false;
#else
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    pid_t pid = 0;
    // Returns an error number, 0 when the process started. What xdg-open then does with the
    // address is not known here.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
        Debug::Log("OpenURL: no browser opener (xdg-open) on this system");
        return false;
    }
    // waitpid blocks until the child ends, so it waits on a detached thread instead of holding up
    // the caller.
    std::thread([pid] {  // reap it so no zombie is left
        int status = 0;
        waitpid(pid, &status, 0);
    })
        .detach();
    return true;
#endif
}

void Application::SetSleepTimeout(int timeout) {
    World::Current().sleepTimeout = timeout;
}
int Application::sleepTimeout() {
    return World::Current().sleepTimeout;
}

}  // namespace engine
