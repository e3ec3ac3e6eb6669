// The scenario parser takes any bytes: it returns commands or names one line, and never crashes.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/testing/Scenario.h"

namespace {

[[noreturn]] void Broken() {
    std::abort();
}

// The line an error names, from its "scenario line N: what"; 0 when it names none or says nothing.
int NamedLine(std::string_view error) {
    constexpr std::string_view prefix = "scenario line ";
    if (error.substr(0, prefix.size()) != prefix) return 0;
    int line = 0;
    const char* end = error.data() + error.size();
    const auto [rest, ec] = std::from_chars(error.data() + prefix.size(), end, line);
    const std::string_view what(rest, end - rest);
    if (ec != std::errc() || what.substr(0, 2) != ": " || what.size() == 2) return 0;
    return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const engine::testing::ScenarioCommands commands;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto parsed = engine::testing::ParseScenario(text, commands);
    int lines = 1;
    for (char c : text) lines += c == '\n';
    if (!parsed) {
        const int line = NamedLine(parsed.error());
        if (line < 1 || line > lines) Broken();
        return 0;
    }
    int previous = 0;
    for (const auto& c : parsed->commands) {
        // commands come in line order, one per line, each with a known name
        if (c.line <= previous || c.line > lines || !commands.Find(c.name)) Broken();
        previous = c.line;
    }
    return 0;
}
