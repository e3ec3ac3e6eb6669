// The interface's fonts in a real window (run under xvfb-run): a texture of one channel with no
// copy left on the CPU side, small at 1280x720, and baked again once a resize has held.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/render/Window.h"
#include "tests/engine/render/OpenWindow.h"

namespace {

struct Window : render_test::OpenWindow {
    engine::render::FontAtlasStats atlas() const { return w->window().ui().fontAtlas(); }
};

TEST(UiFonts, OneChannelNothingKeptOnTheCpuAndSmallAt1280x720) {
    Window win;
    if (!win.Open()) GTEST_SKIP() << "no window";
    win.Frames(1);
    const engine::render::FontAtlasStats atlas = win.atlas();
    EXPECT_FLOAT_EQ(atlas.scale, 1280.0f / 1920);
    EXPECT_EQ(atlas.channels, 1);
    EXPECT_FALSE(atlas.pixelsKeptOnCpu);
    // a single bake at 64 px with 2x2 oversampling took 2048x8192 texels of four channels
    EXPECT_LE(int64_t(atlas.width) * atlas.height, int64_t(2048) * 2048);
}

TEST(UiFonts, AResizeBakesTheTextsAgainOnceItHasHeld) {
    Window win;
    if (!win.Open()) GTEST_SKIP() << "no window";
    win.Frames(1);
    SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 1600, 900);
    win.Frames(5);
    EXPECT_FLOAT_EQ(win.atlas().scale, 1280.0f / 1920) << "baked again in the middle of a drag";
    win.Frames(10);
    EXPECT_FLOAT_EQ(win.atlas().scale, 1600.0f / 1920);
}

}  // namespace
