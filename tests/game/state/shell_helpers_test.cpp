/*
 * Covers the shell's small helpers and its start-up tables: substring clamping, appending
 * formatted text, a bounded pulse, reading System.ini and linking picture aliases. The System.ini
 * tests first fill a cIniData from the option list that cSystemData::SetDefaults produces.
 * ReadSystemIni then overwrites it from a file written inside a fresh TempDir, so fields the file
 * leaves alone show the defaults. The picture tests call LinkSurfaceAliases before checking the
 * links and ResetPictureList afterwards, which must undo them.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/records/system_data.h"
#include "game/state/game_objects.h"
#include "game/state/ini_data.h"
#include "game/state/scene_manager.h"
#include "support/temp_dir.h"

namespace {

TEST(SubstrAssign, ClampsStartAndCount) {
    struct Case {
        int start, count;
        const char* expected;
    };
    // The range is clipped to the string rather than shifted. Start -1 with count 3 covers
    // positions -1 to 1 and yields "ab"; count -1 runs to the end; a start at or past the length
    // yields an empty string.
    const Case cases[] = {{2, 3, "cde"}, {4, 10, "ef"}, {2, -1, "cdef"}, {-1, 3, "ab"},
                          {7, 1, ""},    {6, 2, ""},    {0, 0, ""},      {0, 6, "abcdef"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + "," + std::to_string(c.count));
        EXPECT_EQ(SubstrAssign("abcdef", c.start, c.count), c.expected);
    }
}

TEST(StrAppendF, AppendsTheFormattedText) {
    std::string s = "abc";
    EXPECT_EQ(StrAppendF(s, "%d", 12), "abc12");
    // StrAppendF returns the string it appended to, so calls chain; "%03d" with 7 pads to "007".
    StrAppendF(StrAppendF(s, "_c%03d", 7), "%s", ".");
    EXPECT_EQ(s, "abc12_c007.");
}

TEST(StepPulse, RunsBetweenTheBoundsWithoutReachingThem) {
    int value = 0, falling = 0;
    std::vector<int> values, ends;
    for (int i = 0; i < 9; ++i) {
        // From 0 with step 100 inside 0..255, the value climbs to 200. The next step would pass
        // 255, so it holds at 200 and turns down; at 100 the next step would reach 0, so it holds
        // and turns up. StepPulse returns 1 only on the call where a downward run turns, the 5th
        // and 9th calls here.
        ends.push_back(StepPulse(value, falling, 100, 0, 255));
        values.push_back(value);
    }
    EXPECT_EQ(values, (std::vector<int>{100, 200, 200, 100, 100, 200, 200, 100, 100}));
    EXPECT_EQ(ends, (std::vector<int>{0, 0, 0, 0, 1, 0, 0, 0, 1}));
}

std::vector<cSysOption> FactoryOptions() {
    cSystemData data;
    // This option list is what both SystemIniDefaults and ReadSystemIni consult.
    data.SetDefaults();
    return data.m_vIniOptions;
}

TEST(SystemIni, DefaultsComeFromTheSwitchList) {
    std::vector<cSysOption> options = FactoryOptions();
    cIniData ini;
    ini.Direct3D = 9;
    ini.FreeStage[0] = 'x';
    // Preset fields are overwritten: Direct3D 9 becomes 2 and FreeStage is emptied.
    SystemIniDefaults(ini, options);
    EXPECT_EQ(ini.Direct3D, 2);
    EXPECT_EQ(ini.WindowMode, 0);
    EXPECT_EQ(ini.VSync, 2);
    EXPECT_EQ(ini.DD_FontCache, 1);
    EXPECT_EQ(ini.ShowFps, 1);
    EXPECT_EQ(ini.Midi_DirectMusic, 1);
    EXPECT_STREQ(ini.FreeStage, "");
}

TEST(SystemIni, ReadsKeysUpToTheEndMarker) {
    struct Case {
        const char* name;
        const char* text;
        int result;
        int direct3D, windowMode, bpp;
        const char* freeStage;
    };
    // Each row gives the return value and the resulting Direct3D, WindowMode, Bpp and FreeStage;
    // the defaults are 2, 0, 0 and empty. The reader returns 1 only when it meets the
    // case-sensitive Exit line or a NUL, yet values read before a missing Exit still apply. Blanks
    // inside keys and around the sign, CR line ends and trailing // comments are ignored. An empty
    // value or letters give 0, an overlong or unknown key changes nothing, and a one-letter stage
    // path is dropped.
    const Case cases[] = {
        {"plain", "Direct3D=0\nWindowMode=1\nBpp=16\nExit\n", 1, 0, 1, 16, ""},
        {"blanks and CR", " Direct 3D=1 \r\nWindowMode=2\r\nExit\r\n", 1, 1, 2, 0, ""},
        {"blanks after the sign are skipped", "Bpp=8\nBpp= 16\nExit\n", 1, 2, 0, 16, ""},
        {"blanks around the sign", "Direct3D = 1 // ask no more\nBpp =\t32\nExit\n", 1, 1, 0, 32, ""},
        {"end marker without a line end", "Bpp=16\nExit", 1, 2, 0, 16, ""},
        {"value without a line end", "Bpp=16", 0, 2, 0, 16, ""},
        {"empty value", "Bpp=8\nBpp=\nExit\n", 1, 2, 0, 0, ""},
        {"long key and value", "BppBppBppBppBppBppBppBppBppBppBppBppBppBppBppBppBppBppBppBpp=8\nExit\n", 1, 2, 0, 0, ""},
        {"comment after value", "Bpp=32 // colour depth\nExit\n", 1, 2, 0, 32, ""},
        {"later line wins", "Bpp=16\nBpp=32\nExit\n", 1, 2, 0, 32, ""},
        {"no end marker", "Bpp=16\n", 0, 2, 0, 16, ""},
        {"NUL ends the read", "", 1, 2, 0, 16, ""},
        {"unknown key", "Speed=3\nExit\n", 1, 2, 0, 0, ""},
        {"stage path", "FreeStage=stage\\a.brek\nExit\n", 1, 2, 0, 0, "stage\\a.brek"},
        {"stage path too short", "FreeStage=a\nExit\n", 1, 2, 0, 0, ""},
        {"letters give 0", "Direct3D=on\nExit\n", 1, 0, 0, 0, ""},
        {"end marker is case-sensitive", "exit\nBpp=8\nEXIT\n", 0, 2, 0, 8, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        std::string text = c.text;
        // A literal with an embedded NUL needs an explicit length; the Bpp=32 line after the NUL
        // must not be read, so Bpp stays 16.
        if (std::string(c.name) == "NUL ends the read") text = std::string("Bpp=16\n\0Bpp=32\n", 16);
        testing_support::WriteBytes("System.ini", std::vector<unsigned char>(text.begin(), text.end()));
        std::vector<cSysOption> options = FactoryOptions();
        cIniData ini;
        // Defaults are filled in first, so rows can expect them wherever the file says nothing.
        SystemIniDefaults(ini, options);
        EXPECT_EQ(ReadSystemIni("System.ini", ini, options), c.result);
        EXPECT_EQ(ini.Direct3D, c.direct3D);
        EXPECT_EQ(ini.WindowMode, c.windowMode);
        EXPECT_EQ(ini.Bpp, c.bpp);
        EXPECT_STREQ(ini.FreeStage, c.freeStage);
    }
}

TEST(SystemIni, MissingFileIsAFailure) {
    testing_support::TempDir dir;
    std::vector<cSysOption> options = FactoryOptions();
    cIniData ini;
    // Without a file, ReadSystemIni returns 0 and reports failure.
    EXPECT_EQ(ReadSystemIni("System.ini", ini, options), 0);
}

TEST(PictureList, AliasesAreLinkedToThePictureTheCopyWasMadeFrom) {
    LinkSurfaceAliases();
    struct Case {
        int picture, alias;  // -1: none
    };
    // Each pair is a picture and the surface it aliases. Several pictures can share one alias, as
    // 22 and 23 share 4, while 4 itself has none.
    const Case cases[] = {{3, 2},   {5, 4},   {19, 18}, {21, 20}, {22, 4},  {23, 4},  {36, 18}, {37, 18},
                          {38, 20}, {39, 20}, {41, 40}, {44, 43}, {69, 68}, {4, -1},  {45, -1}, {70, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        EXPECT_EQ(PictureList[c.picture].lpAlias, c.alias < 0 ? nullptr : &UserSurfaces[c.alias]);
        // The surface itself draws from the same picture.
        EXPECT_EQ(UserSurfaces[c.picture].lpAlias, c.alias < 0 ? nullptr : &UserSurfaces[c.alias]);
    }
    // Resetting removes the links from both tables and restores the table's fixed fields, which
    // are sampled below.
    ResetPictureList();
    EXPECT_EQ(PictureList[23].lpAlias, nullptr);
    EXPECT_EQ(UserSurfaces[23].lpAlias, nullptr);
    EXPECT_STREQ(PictureList[23].szFileName, "bmp\\Character1.bmp");
    EXPECT_EQ(PictureList[23].nMirrorWidth, 32);
    EXPECT_EQ(PictureList[25].nOptional, 1);
    EXPECT_EQ(PictureList[4].nOptional, 0);
    EXPECT_EQ(PictureList[67].nColorKey, 0);
    EXPECT_EQ(PictureList[70].nWidth, 1024);
    EXPECT_EQ(PictureList[70].nMemoryKind, 2);
}

}  // namespace
