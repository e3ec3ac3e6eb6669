#include "app/Windowed.h"

// Under Node.js there is no display: every run is headless, as a desktop run without one.
namespace engine::render {
class GameWindow {};
}  // namespace engine::render

namespace app {

engine::Result<std::unique_ptr<Windowed>> Windowed::Open(const Options&) {
    return engine::Error{"no window under Node.js"};
}

Windowed::~Windowed() = default;

void Windowed::Attach(engine::World&, const Options&) {}

bool Windowed::BeforeFrame(engine::World&) {
    return false;
}

void Windowed::AfterFrame(engine::World&) {}

std::string Windowed::Renderer() const {
    return "none";
}

engine::Status Windowed::Screenshot(engine::World&, const std::string&) {
    return engine::Error{"no window under Node.js"};
}

}  // namespace app
