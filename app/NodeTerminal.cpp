#include <emscripten.h>

// Under Node.js the C library takes each standard stream for a terminal; the game asks Node.js
// instead, so that a pipe or a file gets the plain lines a desktop run writes there.
EM_JS(int, roadhaul_node_isatty, (int fd), { return require('tty').isatty(fd) ? 1 : 0; });

extern "C" int isatty(int fd) {
    return fd >= 0 && fd <= 2 ? roadhaul_node_isatty(fd) : 0;
}
