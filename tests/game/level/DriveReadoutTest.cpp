// How the drive's read-outs put what they measure into words, and the pointer's bearing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/level/DriveReadout.h"

namespace {

TEST(DriveReadout, SpeedsReadInWholeKilometresPerHour) {
    // Speeds round to the nearest whole number, so 53.6 reads 54. A slightly negative speed must
    // read "0 km/h", without a minus sign.
    const struct {
        float kmh;
        const char* text;
    } cases[] = {{0, "0 km/h"}, {0.4f, "0 km/h"}, {53.6f, "54 km/h"}, {90, "90 km/h"}, {-0.2f, "0 km/h"}};
    for (const auto& c : cases) EXPECT_EQ(game::SpeedText(c.kmh), c.text) << c.kmh;
}

TEST(DriveReadout, TheGearReadsReverseNeutralOrItsNumber) {
    // Neutral needs both a near standstill and no throttle. Gear 1 at 0 km/h reads "N" until the
    // throttle is pressed, and reverse at 0.5 km/h reads "N" while at 8 km/h it reads "R".
    const struct {
        int gear;
        float kmh, throttle;
        const char* text;
    } cases[] = {
        {1, 0, 0, "N"},      // standing, no throttle
        {-1, 0.5f, 0, "N"},  // standing in reverse
        {1, 0, 1, "1"},      // pulling away
        {3, 40, 0, "3"},     // coasting
        {-1, 0, -1, "R"},   {-1, 8, 0, "R"}, {6, 88, 1, "6"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(game::GearText(c.gear, c.kmh, c.throttle), c.text)
            << c.gear << " " << c.kmh << " " << c.throttle;
}

TEST(DriveReadout, DistancesReadInMetresUnderAKilometreAndInKilometresBeyond) {
    // Below 100 m the distance rounds to whole metres, from there to tens: 853 reads 850. The unit
    // is chosen after rounding, so 994 reads "990 m" but 996 would round to 1000 and reads "1.0
    // km". The separator matters just for kilometres, and a negative distance reads as 0.
    const struct {
        float metres;
        const char* separator;
        const char* text;
    } cases[] = {
        {0, ".", "0 m"},       {-3, ".", "0 m"},      {7.4f, ".", "7 m"},      {99.4f, ".", "99 m"},
        {99.6f, ".", "100 m"}, {853, ".", "850 m"},   {994, ".", "990 m"},     {996, ".", "1.0 km"},
        {1234, ".", "1.2 km"}, {1250, ",", "1,3 km"}, {12960, ".", "13.0 km"},
    };
    for (const auto& c : cases) EXPECT_EQ(game::DistanceText(c.metres, c.separator), c.text) << c.metres;
}

TEST(DriveReadout, TheFuelGaugeTurnsAmberUnderFiftyAndRedUnderTwenty) {
    // The three colours are taken from the function itself, so a new shade does not break the
    // test, while moving a limit does. Each limit belongs to the fuller side: 50 is still green
    // and 20 still amber.
    const engine::Vec4 green = game::FuelColour(200), amber = game::FuelColour(49.9f),
                       red = game::FuelColour(19.9f);
    EXPECT_NE(green, amber);
    EXPECT_NE(amber, red);
    EXPECT_NE(green, red);
    const struct {
        float fuel;
        engine::Vec4 colour;
    } cases[] = {{200, green}, {50, green}, {49.99f, amber}, {20, amber}, {19.99f, red}, {0, red}};
    for (const auto& c : cases) EXPECT_EQ(game::FuelColour(c.fuel), c.colour) << c.fuel;
}

TEST(DriveReadout, TheGetReadyCountGivesEachTextItsOwnSecond) {
    // Each text holds for one second that includes its upper end: 3 down to just above 2 reads
    // "3", and 0 down to just above -1 reads "GO!". Above 3, and from -1 down, nothing is shown.
    const struct {
        double left;
        const char* text;
    } cases[] = {{6, ""},  {3.01, ""},  {3, "3"},   {2.01, "3"},    {2, "2"}, {1.5, "2"},
                 {1, "1"}, {0.01, "1"}, {0, "GO!"}, {-0.99, "GO!"}, {-1, ""}, {-30, ""}};
    for (const auto& c : cases) EXPECT_EQ(game::GetReadyText(c.left), c.text) << c.left;
}

TEST(DriveReadout, ThePointerShowsOnlyForAFinishOutOfThePictureAndTurnsTowardsIt) {
    engine::Camera::View view;  // at the origin, looking along +Z
    view.farClipPlane = 1000;
    // Bearings are degrees from straight ahead, positive to the right. For a finish 100 to the
    // right and 80 ahead, the angle whose tangent is 100 / 80 is 51.34.
    const struct {
        engine::Vec3 finish;
        bool shown;
        float bearing;
    } cases[] = {
        {{0, 0, 50}, false, 0},        // straight ahead
        {{10, 0, 50}, false, 0},       // ahead, a little to the right
        {{0, 0, 1500}, true, 0},       // ahead beyond what the camera draws
        {{100, 0, 0}, true, 90},       // to the right
        {{-100, 0, 0}, true, -90},     // to the left
        {{0, 0, -100}, true, 180},     // behind
        {{100, 0, 80}, true, 51.34f},  // ahead right, outside the field of view
    };
    for (const auto& c : cases) {
        const auto bearing = game::OffScreenBearing(view, 16.0f / 9, c.finish);
        ASSERT_EQ(bearing.has_value(), c.shown) << c.finish.x << " " << c.finish.z;
        if (bearing) {
            // Compares the angles around the circle: -180 and 180 are the same direction, and
            // their difference of -360 folds to 0.
            EXPECT_NEAR(std::remainder(*bearing - c.bearing, 360.0f), 0, 0.01f)
                << c.finish.x << " " << c.finish.z;
        }
    }
}

}  // namespace
