// The scenario parser takes any bytes: it returns commands or names one line, and never crashes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <variant>

#include "engine/testing/Scenario.h"

namespace {

[[noreturn]] void Broken() {
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto parsed = engine::testing::ParseScenario(text);
    int lines = 1;
    for (char c : text) lines += c == '\n';
    if (const auto* err = std::get_if<engine::testing::ScenarioParseError>(&parsed)) {
        if (err->line < 1 || err->line > lines || err->message.empty()) Broken();
        return 0;
    }
    int previous = 0;
    for (const auto& c : std::get<engine::testing::Scenario>(parsed).commands) {
        // commands come in line order, one per line, each with a known name
        if (c.line <= previous || c.line > lines || c.name.empty() || c.name[0] == '#') Broken();
        previous = c.line;
    }
    return 0;
}
