/*
 * Checks the main window's helpers through tables of cases: the size menu offered for a work area,
 * the corner a resized window moves to, the saved window file and the limits its read-back
 * applies, and how the command line's stage path is unquoted and resolved to a file. Each case
 * calls one function on its own and compares the result with the expected value. The file tests
 * create a TempDir first and then use relative paths.
 */
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/app/game_startup.h"
#include "game/app/main_window.h"
#include "game/app/window_data.h"
#include "platform/win/window_core.h"
#include "support/temp_dir.h"

namespace {

TEST(SizeMenu, OffersTheSizesThatFitTheWorkArea) {
    struct Case {
        RECT work;
        std::vector<int> ids;
    };
    // Item ids are the zoom factors of 640 x 480 that fit. At 1920 x 1080, 2 gives 1280 x 960,
    // which fits, while 3 needs 1440 rows. At 639 wide even 1 misses by a column. At 1280 x 959, 1
    // fits but 2 is a row short.
    const Case cases[] = {{{0, 0, 1920, 1080}, {1, 2}},
                          {{0, 0, 3200, 2400}, {1, 2, 3, 4, 5}},
                          {{0, 0, 2560, 1440}, {1, 2, 3}},
                          {{0, 0, 639, 480}, {}},
                          {{0, 0, 1280, 959}, {1}}};
    for (const Case& c : cases) {
        std::vector<int> ids;
        for (const SizeMenuItem& item : SizeMenuItems(c.work)) ids.push_back(item.id);
        EXPECT_EQ(ids, c.ids) << c.work.right << "x" << c.work.bottom;
    }
    std::vector<SizeMenuItem> all = SizeMenuItems(RECT{0, 0, 3200, 2400});
    EXPECT_EQ(all.front().text, "100% (640*480)");
    EXPECT_EQ(all.back().text, "500% (3200*2400)");
}

TEST(SizeMenu, NewSizeIsCentredAndKeptInTheWorkArea) {
    struct Case {
        const char* name;
        RECT window;
        int z;
        POINT expected;
    };
    const RECT client{0, 0, 640, 480};
    const RECT work{0, 0, 1920, 1080};
    // In the middle the window moves left by 320, half of the 640 the client widens by. Near the
    // right edge, and when 1440 rows do not fit in 1080, the expected corner is the work area's
    // far edge minus the zoomed client size. A left edge already at 0 stays at 0.
    const Case cases[] = {
        {"same size", {100, 100, 748, 528}, 1, {100, 100}},
        {"200 % near the right edge", {1500, 100, 2148, 528}, 2, {1920 - 1280, 100}},
        {"200 % in the middle", {700, 50, 1348, 478}, 2, {700 + 320 - 640, 50}},
        {"left of the screen", {0, 0, 648, 508}, 2, {0, 0}},
        {"too tall", {100, 100, 748, 528}, 3, {0, 1080 - 1440}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        POINT p = SizedWindowPosition(c.window, client, c.z, work);
        EXPECT_EQ(p.x, c.expected.x);
        EXPECT_EQ(p.y, c.expected.y);
    }
}

TEST(WindowData, FileHoldsFiveValuesAndReadKeepsThePositionOnScreen) {
    testing_support::TempDir dir;
    cWindowData data;
    // The position is out of range on purpose: Save writes the values as given, and only Read
    // pulls them back, x from -50 to 0 and y from 99999 to the full-screen client height.
    data.Set(-50, 99999, 1280, 960, 1);
    ASSERT_TRUE(data.Save("Window.dat"));
    std::vector<unsigned char> expected = {0x99, 0x03, 0, 0, 5, 0, 0, 0,       0xCE, 0xFF, 0xFF, 0xFF,
                                           0x9F, 0x86, 1, 0, 0x00, 0x05, 0, 0, 0xC0, 0x03, 0, 0,
                                           1,    0,    0, 0, 0,    0,    0, 0};
    EXPECT_EQ(testing_support::ReadBytes("Window.dat"), expected);
    cWindowData back;
    // Read returns 1 for a file it loaded and 0 when the file is missing.
    ASSERT_EQ(back.Read("Window.dat"), 1);
    EXPECT_EQ(back.x, 0);
    EXPECT_EQ(back.y, GetSystemMetrics(SM_CYFULLSCREEN));
    EXPECT_EQ(back.width, 1280);
    EXPECT_EQ(back.height, 960);
    EXPECT_EQ(back.maximized, 1);
    EXPECT_EQ(back.Read("missing.dat"), 0);
}

TEST(WindowData, ReadHoldsTheSizeToTheWorkArea) {
    testing_support::TempDir dir;
    // The client area of a full-screen window.
    const int right = GetSystemMetrics(SM_CXFULLSCREEN);
    const int bottom = GetSystemMetrics(SM_CYFULLSCREEN);
    ASSERT_GE(right, 640);
    ASSERT_GE(bottom, 480);
    struct Case {
        std::int32_t width, height;
        int wantWidth, wantHeight;
    } cases[] = {
        {640, 480, 640, 480},
        {right, bottom, right, bottom},
        {right + 1, bottom + 1, right, bottom},
        {100000, 2000000000, right, bottom},
        {0, -480, 1, 1},
        {INT32_MIN, INT32_MAX, 1, bottom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        testing_support::Bytes file;
        // This is the layout Read accepts: eight 32-bit values, 921 and 5 first, then x, y, width,
        // height and two zeros. The position 10, 20 lies on screen and comes back unchanged.
        file.I32(921).I32(5).I32(10).I32(20).I32(c.width).I32(c.height).I32(0).I32(0);
        testing_support::WriteBytes("Window.dat", file.data);
        cWindowData data;
        ASSERT_EQ(data.Read("Window.dat"), 1);
        EXPECT_EQ(data.x, 10);
        EXPECT_EQ(data.y, 20);
        EXPECT_EQ(data.width, c.wantWidth);
        EXPECT_EQ(data.height, c.wantHeight);
    }
}

TEST(CommandLine, QuotesAroundTheStagePathGo) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A quote pair is taken off only when it surrounds the whole trimmed text. A lone quote, or
    // quotes that start later, stay as given, and null reads as empty.
    const Case cases[] = {{"stage.brek", "stage.brek"},
                          {"\"my stage.brek\"", "my stage.brek"},
                          {"  \"a.brek\" ", "a.brek"},
                          {"\"", "\""},
                          {"", ""},
                          {nullptr, ""},
                          {"a \"b\"", "a \"b\""}};
    for (const Case& c : cases) EXPECT_EQ(UnquoteCommandLine(c.in), c.out) << (c.in ? c.in : "(null)");
}

}  // namespace

namespace {

// A test play plays the file the editor names; a name without that file,
// and a boot stage, take the newest version beside it.
TEST(CommandLine, TestPlayPlaysTheNamedFileAndOtherwiseTheNewest) {
    testing_support::TempDir dir;
    std::filesystem::create_directories("data/brek");
    for (const char* name : {"data/brek/world2-1.brek_921", "data/brek/world2-1.brek_999", "data/brek/world2-1.brek_900",
                             "data/brek/solo.brek_921"})
        testing_support::WriteBytes(name, {1, 2, 3});
    struct Case {
        const char* path;
        bool asGiven;
        const char* chosen;
    };
    // With asGiven, an existing file is kept. A missing file, an unversioned name, or asGiven
    // false picks the highest suffix, 999 over 921 and 900. With no version on disk at all, the
    // path comes back unchanged.
    const Case cases[] = {
        {"data\\brek\\world2-1.brek_921", true, "data\\brek\\world2-1.brek_921"},
        {"data\\brek\\world2-1.brek_900", true, "data\\brek\\world2-1.brek_900"},
        {"data\\brek\\world2-1.brek_921", false, "data\\brek\\world2-1.brek_999"},
        {"data\\brek\\world2-1.brek", true, "data\\brek\\world2-1.brek_999"},
        {"data\\brek\\world2-1.brek_950", true, "data\\brek\\world2-1.brek_999"},
        {"data\\brek\\solo.brek_921", false, "data\\brek\\solo.brek_921"},
        {"data\\brek\\none.brek_921", true, "data\\brek\\none.brek_921"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseBootStage(c.path, c.asGiven), c.chosen) << c.path << (c.asGiven ? " as given" : " newest");
}

}  // namespace
