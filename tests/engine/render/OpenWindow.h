#pragma once
#include <functional>
#include <memory>

#include "app/Windowed.h"
#include "engine/testing/TestWorld.h"

namespace render_test {

// A real window (under xvfb-run) on a test's World, on virtual time, opened as the game opens one.
struct OpenWindow {
    engine::testing::TestWorld t{1.0 / 60};
    std::unique_ptr<app::Windowed> w;

    // False without a display. `setUp` readies the World before the window attaches to it.
    bool Open(const std::function<void(engine::World&)>& setUp = {}) {
        app::Options o;
        o.virtualTime = true;
        auto opened = app::Windowed::Open(o);
        if (!opened) return false;
        w = std::move(*opened);
        if (setUp) setUp(t.world());
        w->Attach(t.world(), o);
        return true;
    }
    void Frame() {
        w->BeforeFrame(t.world());
        t->Frame();
        w->AfterFrame(t.world());
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
};

}  // namespace render_test
