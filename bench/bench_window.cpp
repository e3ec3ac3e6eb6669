// Frame time of the windowed game while a truck is driven at 1280x720 (run it under xvfb-run for
// Mesa's software renderer): median and 99th percentile over 600 frames, the CPU time of a frame
// split into the simulation (the World's frame) and the drawing (scene, interface, swap), and the
// draw calls of a frame. A fixed scene of 200 lit boxes drawn in the same run is the yardstick the
// levels are told against, so a slower machine does not read as a slower renderer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/Windowed.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Material.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Window.h"
#include "engine/testing/TestWorld.h"
#include "game/level/GameManager.h"
#include "game/progress/ProgressKeys.h"
#include "game/scenes/Scenes.h"

namespace {

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

struct Samples {
    std::vector<double> total, sim, draw, calls, triangles, shadowTriangles;
    void Report(benchmark::State& state) const {
        state.counters["median_ms"] = Percentile(total, 0.5);
        state.counters["p99_ms"] = Percentile(total, 0.99);
        state.counters["sim_median_ms"] = Percentile(sim, 0.5);
        state.counters["sim_p99_ms"] = Percentile(sim, 0.99);
        state.counters["render_median_ms"] = Percentile(draw, 0.5);
        state.counters["render_p99_ms"] = Percentile(draw, 0.99);
        state.counters["draw_calls"] = Percentile(calls, 0.5);
        state.counters["triangles"] = Percentile(triangles, 0.5);
        state.counters["shadow_triangles"] = Percentile(shadowTriangles, 0.5);
    }
};

// One timed frame: the window's events, the World's frame, the drawing.
template <class Between>
void Measure(benchmark::State& state, app::Windowed& windowed, engine::testing::TestWorld& t,
             Between between) {
    Samples s;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        windowed.BeforeFrame(t.world());
        t->Frame();
        windowed.AfterFrame(t.world());
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(ms / 1000);
        s.total.push_back(ms);
        s.sim.push_back(windowed.simulationMs);
        s.draw.push_back(windowed.renderMs);
        const auto& stats = windowed.window().scene().stats();
        s.calls.push_back(stats.drawCalls);
        s.triangles.push_back(stats.triangles);
        s.shadowTriangles.push_back(stats.shadowTriangles);
        between();
    }
    s.Report(state);
}

app::Options WindowOptions() {
    app::Options o;
    o.virtualTime = true;  // unthrottled: the frame takes what it takes
    return o;
}

// `quality` empty: the one chosen for the driver.
void DriveLevel(benchmark::State& state, int level, const std::string& quality = {}) {
    engine::testing::TestWorld t(1.0 / 60);
    app::Options o = WindowOptions();
    o.quality = quality;
    auto opened = app::Windowed::Open(o);
    if (!opened) {
        state.SkipWithError(("no window: " + opened.error()).c_str());
        return;
    }
    auto& windowed = *opened;
    game::SetUpWorld(t.world(), false);
    windowed->Attach(t.world(), o);
    engine::Prefs().SetInt(game::keys::Level, level);
    t->LoadSceneNow(t->SceneIndex("Game Play"));
    auto frame = [&] {
        windowed->BeforeFrame(t.world());
        t->Frame();
        windowed->AfterFrame(t.world());
    };
    frame();
    game::GameManager* gm = game::GameManager::instance.get();
    gm->ObjectiveOKButton();
    for (int i = 0; i < 400 && !gm->isGameStarted; ++i) frame();
    if (!gm->isGameStarted) {
        state.SkipWithError("the level did not hand over control");
        return;
    }
    gm->currentTruckController()->controls.throttle = 1;
    Measure(state, *windowed, t, [&] {
        if (gm->fuelConsumption->value() < 100) gm->fuelConsumption->setValue(200);
        if (gm->levelTime < 30) gm->levelTime = 150;
    });
}

void BM_WindowedFrameWhileDriving(benchmark::State& state) {
    DriveLevel(state, int(state.range(0)));
}
BENCHMARK(BM_WindowedFrameWhileDriving)
    ->Arg(1)
    ->Arg(5)
    ->Arg(10)
    ->Arg(15)
    ->Iterations(600)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_WindowedFrameWhileDrivingLow(benchmark::State& state) {
    DriveLevel(state, int(state.range(0)), "low");
}
BENCHMARK(BM_WindowedFrameWhileDrivingLow)
    ->Arg(1)
    ->Iterations(600)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A box of about 300 triangles: each face a 7 by 7 grid of quads, bulged a little so it is not flat.
std::shared_ptr<const engine::MeshGeometry> ReferenceBox() {
    auto g = std::make_shared<engine::MeshGeometry>();
    constexpr int n = 3;  // 6 faces x 3 x 3 quads x 2 = 108; three shells make about 300
    for (int shell = 0; shell < 3; ++shell) {
        const float half = 0.5f - 0.04f * float(shell);
        for (int axis = 0; axis < 3; ++axis)
            for (int sign = -1; sign <= 1; sign += 2) {
                engine::Vec3 normal(0), u(0), v(0);
                normal[axis] = float(sign);
                u[(axis + 1) % 3] = 1;
                v[(axis + 2) % 3] = 1;
                const auto base = uint32_t(g->vertices.size());
                for (int i = 0; i <= n; ++i)
                    for (int j = 0; j <= n; ++j) {
                        const float a = (float(i) / n - 0.5f) * 2 * half,
                                    b = (float(j) / n - 0.5f) * 2 * half;
                        g->vertices.push_back({normal * half + u * a + v * b, normal, {1, 1, 1, 0}});
                    }
                for (int i = 0; i < n; ++i)
                    for (int j = 0; j < n; ++j) {
                        const uint32_t p = base + uint32_t(i * (n + 1) + j), q = p + n + 1;
                        // counter-clockwise around the normal whichever way it points
                        if (sign > 0)
                            g->indices.insert(g->indices.end(), {p, q, q + 1, p, q + 1, p + 1});
                        else
                            g->indices.insert(g->indices.end(), {p, q + 1, q, p, p + 1, q + 1});
                    }
            }
    }
    return g;
}

// 200 boxes on a 20 by 10 grid in front of a camera, lit by the sun with one 1024 shadow map.
void BM_ReferenceScene(benchmark::State& state) {
    engine::testing::TestWorld t(1.0 / 60);
    const app::Options o = WindowOptions();
    auto opened = app::Windowed::Open(o);
    if (!opened) {
        state.SkipWithError(("no window: " + opened.error()).c_str());
        return;
    }
    auto& windowed = *opened;
    windowed->Attach(t.world(), o);
    windowed->window().scene().settings.shadowMapSize = 1024;
    engine::GameObject* cam = t.Create("Camera");
    cam->AddComponent<engine::Camera>();
    cam->transform().localPosition = engine::Vec3(0, 9, -22);
    cam->transform().setLocalEulerAngles({20, 0, 0});
    const auto box = ReferenceBox();
    for (int i = 0; i < 200; ++i) {
        engine::GameObject* o = t.Create("Box " + std::to_string(i));
        o->transform().localPosition = engine::Vec3(float(i % 20 - 10) * 2.6f, 0.2f, float(i / 20) * 3.0f);
        o->transform().localScale = engine::Vec3(1.6f);
        auto* r = o->AddComponent<engine::MeshRenderer>();
        r->mesh.shape = engine::Mesh::Shape::Geometry;
        r->mesh.geometry = box;
        r->material().color = {0.3f + 0.003f * float(i), 0.5f, 0.7f - 0.002f * float(i), 1};
    }
    for (int i = 0; i < 3; ++i) {
        windowed->BeforeFrame(t.world());
        t->Frame();
        windowed->AfterFrame(t.world());
    }
    Measure(state, *windowed, t, [] {});
}
BENCHMARK(BM_ReferenceScene)->Iterations(600)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
