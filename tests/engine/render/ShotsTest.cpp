// The pictures the screenshot runs wrote: each one is a picture of something, and the scene's
// key widget stands out from what surrounds it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/Png.h"

namespace {

using engine::render::PngImage;

// A rectangle of the canvas, in reference units: the window at one scale, the smaller of
// width/1920 and height/1080, but never below what keeps a 22-unit text at 14 pixels.
struct Box {
    float x, y, w, h;
};

double CanvasScale(int width, int height) {
    return std::max(std::min(width / 1920.0, height / 1080.0), 14.0 / 22);
}

struct Stats {
    double mean[3] = {0, 0, 0};
    double spread = 0;  // standard deviation of the brightness
    size_t count = 0;
};

// Over the pixels of `box` scaled into the picture, less those inside `hole` when given.
Stats Measure(const PngImage& img, Box box, const Box* hole = nullptr) {
    const double s = CanvasScale(img.width, img.height);
    auto px = [&](float v, int limit) { return std::clamp(int(v * s), 0, limit); };
    Stats st;
    double sum = 0, sum2 = 0;
    for (int y = px(box.y, img.height); y < px(box.y + box.h, img.height); ++y)
        for (int x = px(box.x, img.width); x < px(box.x + box.w, img.width); ++x) {
            if (hole && x >= px(hole->x, img.width) && x < px(hole->x + hole->w, img.width) &&
                y >= px(hole->y, img.height) && y < px(hole->y + hole->h, img.height))
                continue;
            const uint8_t* p = &img.pixels[(size_t(y) * img.width + x) * img.channels];
            for (int c = 0; c < 3; ++c) st.mean[c] += p[c];
            const double l = 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
            sum += l;
            sum2 += l * l;
            ++st.count;
        }
    if (st.count == 0) return st;
    for (double& m : st.mean) m /= double(st.count);
    const double mean = sum / double(st.count);
    st.spread = std::sqrt(std::max(0.0, sum2 / double(st.count) - mean * mean));
    return st;
}

// A picture the shots' scenario took, or why it cannot be read.
engine::Result<PngImage> ReadShot(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return engine::Error{path + " was not written"};
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto decoded = engine::render::DecodePng(bytes);
    if (!decoded) return engine::Error{path + " is not a readable PNG: " + decoded.error()};
    return decoded;
}

bool HaveXvfb() {
    return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

struct Shot {
    const char* file;
    Box key;  // the scene's key widget
    const char* what;
    const char* name = nullptr;  // of the test, when one picture is checked for more than one widget
    int width = 1280, height = 720;
};

void PrintTo(const Shot& s, std::ostream* os) {
    *os << (s.name ? s.name : s.file);
}

class Screenshots : public testing::TestWithParam<Shot> {};

std::string ShotName(const testing::TestParamInfo<Shot>& info) {
    std::string n = info.param.name ? info.param.name : info.param.file;
    n = n.substr(0, n.find('.'));
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
}

TEST_P(Screenshots, ShowTheSceneAndItsKeyWidget) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run not found: window screenshots skipped";
    const char* dir = std::getenv("ROADHAUL_SHOT_DIR");
    ASSERT_NE(dir, nullptr);
    const Shot& shot = GetParam();
    const std::string path = std::string(dir) + "/" + shot.file;
    const auto decoded = ReadShot(path);
    ASSERT_TRUE(decoded) << decoded.error();
    const PngImage& img = *decoded;
    EXPECT_EQ(img.width, shot.width);
    EXPECT_EQ(img.height, shot.height);

    const double s = CanvasScale(img.width, img.height);
    const Stats whole = Measure(img, {0, 0, float(img.width / s), float(img.height / s)});
    EXPECT_GT(whole.spread, 8) << shot.file << " is (nearly) one colour";

    const Box& k = shot.key;
    const Box around{k.x - 40, k.y - 40, k.w + 80, k.h + 80};
    const Stats inside = Measure(img, k), ring = Measure(img, around, &k);
    double diff = 0;
    for (int c = 0; c < 3; ++c) diff = std::max(diff, std::fabs(inside.mean[c] - ring.mean[c]));
    EXPECT_TRUE(diff > 12 || inside.spread > ring.spread + 8)
        << shot.file << ": the " << shot.what << " does not stand out (colour difference " << diff
        << ", spread " << inside.spread << " against " << ring.spread << ")";
}

// The runs start in the shot folder: a settings file of the UI library there would end up in the
// player's folder too.
TEST(ShotRuns, LeaveNoUiSettingsFileInTheFolderTheyStartIn) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run not found: window screenshots skipped";
    const char* dir = std::getenv("ROADHAUL_SHOT_DIR");
    ASSERT_NE(dir, nullptr);
    ASSERT_TRUE(std::filesystem::exists(std::string(dir) + "/boot.png")) << "the runs did not happen";
    EXPECT_FALSE(std::filesystem::exists(std::string(dir) + "/imgui.ini"));
}

// The garage with each of the six trucks on its turntable: pictures of something, none alike
// where the truck stands.
TEST(TruckShots, EachTruckIsAPictureOfItsOwn) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run not found: window screenshots skipped";
    const char* dir = std::getenv("ROADHAUL_SHOT_DIR");
    ASSERT_NE(dir, nullptr);
    std::vector<PngImage> shots;
    for (int i = 1; i <= 6; ++i) {
        auto decoded = ReadShot(std::string(dir) + "/truck_" + std::to_string(i) + ".png");
        ASSERT_TRUE(decoded) << decoded.error();
        shots.push_back(std::move(*decoded));
    }
    const Box stage{560, 280, 800, 520};  // the turntable, clear of the widgets
    for (size_t i = 0; i < shots.size(); ++i) {
        EXPECT_GT(Measure(shots[i], stage).spread, 8) << "truck " << i + 1 << " is (nearly) one colour";
        for (size_t k = 0; k < i; ++k) {
            const PngImage &a = shots[i], &b = shots[k];
            ASSERT_EQ(a.pixels.size(), b.pixels.size());
            const double s = CanvasScale(a.width, a.height);
            double diff = 0;
            size_t n = 0;
            for (int y = int(stage.y * s); y < int((stage.y + stage.h) * s); ++y)
                for (int x = int(stage.x * s); x < int((stage.x + stage.w) * s); ++x, ++n)
                    for (int c = 0; c < 3; ++c) {
                        const size_t at = (size_t(y) * a.width + x) * a.channels + c;
                        diff += std::fabs(double(a.pixels[at]) - double(b.pixels[at]));
                    }
            EXPECT_GT(diff / double(n), 6) << "trucks " << k + 1 << " and " << i + 1 << " look alike";
        }
    }
}

// Rectangles from the scenes' layouts: Place(anchor, position, size) with the pivot at the anchor,
// and the banner's 112.5 units more for what it moves down.
INSTANTIATE_TEST_SUITE_P(
    Menus, Screenshots,
    testing::Values(Shot{"boot.png", {1010, 715, 340, 90}, "consent dialog's Accept button"},
                    Shot{"splash.png", {510, 352, 900, 160}, "title"},
                    Shot{"cli.png", {510, 352, 900, 160}, "title of the splash (--screenshot)"},
                    Shot{"main_menu.png", {40, 355, 420, 130}, "Play button"},
                    Shot{"settings.png", {1230, 860, 360, 110}, "settings panel's Back button"},
                    Shot{"controls.png", {1020, 900, 360, 100}, "controls page's Back button"},
                    Shot{"calendar.png", {770, 900, 380, 100}, "calendar's Claim button"},
                    Shot{"garage.png", {1700, 440, 160, 200}, "right arrow"},
                    Shot{"level_selection.png", {560, 132.5f, 800, 100}, "title, below the banner"}),
    ShotName);

INSTANTIATE_TEST_SUITE_P(
    Level, Screenshots,
    testing::Values(Shot{"get_ready.png", {770, 250, 380, 220}, "get-ready count"},
                    Shot{"driving.png", {40, 85, 280, 40}, "fuel gauge"},
                    Shot{"driving.png", {730, 910, 460, 130}, "speed and gear", "driving_speedometer"},
                    Shot{"driving.png", {40, 140, 380, 100}, "distance to the finish", "driving_finish"},
                    Shot{"pause.png", {780, 540, 360, 120}, "Resume button"},
                    Shot{"completed.png", {1230, 720, 360, 120}, "Next button"}),
    ShotName);

// Upright, 720x1280: a canvas of 1131x2011 reference units.
INSTANTIATE_TEST_SUITE_P(
    Portrait, Screenshots,
    testing::Values(Shot{"main_menu_portrait.png", {40, 820.5f, 420, 130}, "Play button", nullptr, 720, 1280},
                    Shot{"calendar_portrait.png",
                         {453, 1219.2f, 225.3f, 59.4f},
                         "calendar's Claim button",
                         nullptr,
                         720,
                         1280},
                    Shot{
                        "garage_portrait.png", {911.4f, 905.7f, 160, 200}, "right arrow", nullptr, 720, 1280},
                    Shot{"level_selection_portrait.png",
                         {20, 724.2f, 209.1f, 161.5f},
                         "level 1 button",
                         nullptr,
                         720,
                         1280},
                    Shot{"driving_portrait.png",
                         {40, 197.5f, 280, 40},
                         "fuel gauge, below the banner",
                         nullptr,
                         720,
                         1280}),
    ShotName);

// Every level at its start and before its finish: a picture of something, and at a glance unlike
// every other level's picture of the same moment.
TEST(PlaceShots, EveryLevelLooksItsOwn) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run not found: window screenshots skipped";
    const char* dir = std::getenv("ROADHAUL_SHOT_DIR");
    ASSERT_NE(dir, nullptr);
    for (const std::string moment : {"start", "finish"}) {
        std::vector<PngImage> shots;
        for (int level = 1; level <= 15; ++level) {
            const std::string path =
                std::string(dir) + "/place_" + std::to_string(level) + "_" + moment + ".png";
            auto decoded = ReadShot(path);
            ASSERT_TRUE(decoded) << decoded.error();
            const PngImage& img = *decoded;
            const double s = CanvasScale(img.width, img.height);
            EXPECT_GT(Measure(img, {0, 0, float(img.width / s), float(img.height / s)}).spread, 8)
                << path << " is (nearly) one colour";
            shots.push_back(std::move(*decoded));
        }
        for (size_t a = 0; a < shots.size(); ++a)
            for (size_t b = a + 1; b < shots.size(); ++b) {
                const PngImage &x = shots[a], &y = shots[b];
                ASSERT_EQ(x.pixels.size(), y.pixels.size());
                double diff = 0;
                for (size_t i = 0; i < x.pixels.size(); ++i)
                    diff += std::abs(int(x.pixels[i]) - int(y.pixels[i]));
                diff /= double(x.pixels.size());
                EXPECT_GT(diff, 6) << diff << " levels " << a + 1 << " and " << b + 1 << " look alike at the "
                                   << moment;
            }
    }
}

}  // namespace
