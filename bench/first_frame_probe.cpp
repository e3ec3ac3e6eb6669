// Preloaded into a program under measurement: once its first frame has been shown, writes the
// monotonic clock (nanoseconds) to the file that FIRST_FRAME_PROBE names.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

struct SDL_Window;

extern "C" void SDL_GL_SwapWindow(SDL_Window* window) {
    using Swap = void (*)(SDL_Window*);
    static const auto next = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    next(window);
    static bool shown = false;
    if (shown) return;
    shown = true;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const char* path = std::getenv("FIRST_FRAME_PROBE");
    if (FILE* out = path ? std::fopen(path, "w") : nullptr) {
        std::fprintf(out, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fclose(out);
    }
}
