// Where the palettes, the group strip and the world-map palettes open when
// no place is stored, from outer rectangles (frames included).
#include <gtest/gtest.h>

#include "editor/app/window_places.h"

namespace {

TEST(WindowPlaces, PalettesOpenBesideTheStageWindowOneUnderTheOther) {
    struct Case {
        const char* what;
        RECT stage, common;
        POINT common_at, stage_at;
    } cases[] = {
        // No window manager: the stage window's own frame 50..707 x 50..613;
        // the common palette at (715,58) 273 x 98 ends at 156.
        {"no frame", {50, 50, 707, 613}, {715, 58, 988, 156}, {715, 58}, {715, 156}},
        // A window manager's frame (1, 20 above, 1 below) round the same
        // widgets: 275 x 119 from (717,58) ends at 177.
        {"framed", {50, 50, 709, 638}, {717, 58, 992, 177}, {717, 58}, {717, 177}},
        // A common palette of five rows.
        {"tall", {100, 150, 759, 738}, {767, 158, 1042, 405}, {767, 158}, {767, 405}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const POINT common = window_places::CommonPalette(c.stage);
        EXPECT_EQ(common.x, c.common_at.x);
        EXPECT_EQ(common.y, c.common_at.y);
        const POINT own = window_places::StagePalette(c.stage, c.common);
        EXPECT_EQ(own.x, c.stage_at.x);
        EXPECT_EQ(own.y, c.stage_at.y);
        // The stage palette's top is the common palette's bottom.
        EXPECT_EQ(own.y, c.common.bottom);
    }
}

TEST(WindowPlaces, TheGroupStripOpensAboveTheStageWindowOrUnderIt) {
    const RECT work{0, 0, 1280, 1024};
    struct Case {
        const char* what;
        RECT stage;
        SIZE strip;
        POINT at;
    } cases[] = {
        // Room above: the strip's bottom on the stage window's top.
        {"above", {100, 300, 759, 888}, {576, 106}, {108, 194}},
        {"just fits", {100, 106, 759, 694}, {576, 106}, {108, 0}},
        // No room above: right under the stage window.
        {"under", {50, 50, 709, 638}, {576, 106}, {58, 638}},
        {"one short", {100, 105, 759, 693}, {576, 106}, {108, 693}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const POINT at = window_places::GroupStrip(c.stage, c.strip, work);
        EXPECT_EQ(at.x, c.at.x);
        EXPECT_EQ(at.y, c.at.y);
    }
}

TEST(WindowPlaces, MapPalettesOpenRightOfTheMapWindow) {
    struct Case {
        RECT map;
        POINT at;
    } cases[] = {
        {{50, 50, 709, 638}, {709, 60}},
        {{0, 0, 481, 380}, {481, 10}},
    };
    for (const Case& c : cases) {
        const POINT at = window_places::MapPalette(c.map);
        EXPECT_EQ(at.x, c.at.x);
        EXPECT_EQ(at.y, c.at.y);
    }
}

}  // namespace
