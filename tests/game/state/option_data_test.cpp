/*
 * Checks the options record: its defaults, the exact bytes it saves, and a load followed by a save
 * that gives the same bytes again. The file holds version 921, a count of four int settings, the
 * settings themselves, a count of one string and the rank name. The raw fields keep whatever was
 * read, even out of range, while the getters clamp it. A missing, cut or newer file makes
 * LoadOptionData return 0 and leaves the settings as they were. VolumeOfStep turns the eleven
 * volume steps into attenuations.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/data_file.h"
#include "game/state/option_data.h"
#include "support/temp_dir.h"

using testing_support::Bytes;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

TEST(OptionDataTest, DefaultsAndTheStoredLayout) {
    TempDir dir;
    cOptionData option;
    EXPECT_EQ(option.m_nColourTable, 0);
    EXPECT_EQ(option.m_bBgmOn, 1);
    EXPECT_EQ(option.m_nSeVolume, 7);
    EXPECT_EQ(option.m_nRankingMode, 0);
    EXPECT_EQ(option.m_strRankName, "aaa");

    option.m_nColourTable = 23;
    option.m_bBgmOn = 0;
    option.m_nSeVolume = 10;
    option.m_nRankingMode = 3;
    option.m_strRankName = "KAZ";
    ASSERT_EQ(option.Save("Option.dat"), 1);
    // Version, int count, then colour table, BGM, SE volume and ranking mode in that order, then
    // string count and the name.
    const std::vector<unsigned char> expected = Bytes()
                                                    .I32(921)
                                                    .I32(4).I32(23).I32(0).I32(10).I32(3)
                                                    .I32(1).Str("KAZ")
                                                    .data;
    EXPECT_EQ(ReadBytes("Option.dat"), expected);

    cOptionData read;
    ASSERT_EQ(LoadOptionData(read, "Option.dat"), 1);
    EXPECT_EQ(read.m_nColourTable, 23);
    EXPECT_EQ(read.m_bBgmOn, 0);
    EXPECT_EQ(read.m_nSeVolume, 10);
    EXPECT_EQ(read.m_nRankingMode, 3);
    EXPECT_EQ(read.m_strRankName, "KAZ");
    // Saving the loaded record must give the file back byte for byte, so Load and Save agree on
    // every field and its order.
    ASSERT_EQ(read.Save("Again.dat"), 1);
    EXPECT_EQ(ReadBytes("Again.dat"), expected);
}

TEST(OptionDataTest, ValuesOutOfRangeAreKeptAsReadAndClampedWhereUsed) {
    TempDir dir;
    struct Case {
        std::int32_t colour, bgm, volume, mode;
        std::int32_t usedColour, usedVolume, usedMode;
        bool usedBgm;
    };
    // Colour is clamped to 0..23, volume to 0..10 and mode to 0..3, while BGM counts as on for any
    // nonzero value, so 2 and -5 are both on and only 0 is off.
    const Case cases[] = {
        {24, 2, 11, 4, 23, 10, 3, true},
        {-1, -5, -1, -1, 0, 0, 0, true},
        {0x7fffffff, 0, 0x7fffffff, 0x7fffffff, 23, 10, 3, false},
        {12, 1, 5, 2, 12, 5, 2, true},
    };
    for (const Case& c : cases) {
        const std::vector<unsigned char> stored =
            Bytes().I32(921).I32(4).I32(c.colour).I32(c.bgm).I32(c.volume).I32(c.mode).I32(1).Str("abc").data;
        WriteBytes("Option.dat", stored);
        cOptionData option;
        ASSERT_EQ(LoadOptionData(option, "Option.dat"), 1) << c.colour;
        EXPECT_EQ(option.m_nColourTable, c.colour);
        EXPECT_EQ(option.m_bBgmOn, c.bgm);
        EXPECT_EQ(option.m_nSeVolume, c.volume);
        EXPECT_EQ(option.m_nRankingMode, c.mode);
        EXPECT_EQ(option.ColourTable(), c.usedColour) << c.colour;
        EXPECT_EQ(option.BgmOn(), c.usedBgm) << c.bgm;
        EXPECT_EQ(option.SeVolume(), c.usedVolume) << c.volume;
        EXPECT_EQ(option.RankingMode(), c.usedMode) << c.mode;
        EXPECT_EQ(option.m_strRankName, "abc") << c.colour;
        // Written back unchanged.
        ASSERT_EQ(option.Save("Again.dat"), 1);
        EXPECT_EQ(ReadBytes("Again.dat"), stored) << c.colour;
    }
}

TEST(OptionDataTest, MissingDamagedOrNewerFilesKeepTheSettings) {
    TempDir dir;
    // cut.dat stops after the first setting, and newer.dat carries version 922, one above what
    // Save writes.
    WriteBytes("cut.dat", Bytes().I32(921).I32(4).I32(5).data);
    WriteBytes("newer.dat", Bytes().I32(922).I32(4).I32(5).I32(0).I32(1).I32(1).I32(1).Str("xyz").data);
    for (const char* path : {"missing.dat", "cut.dat", "newer.dat"}) {
        cOptionData option;
        option.m_nSeVolume = 2;
        option.m_strRankName = "zzz";
        EXPECT_EQ(LoadOptionData(option, path), 0) << path;
        EXPECT_EQ(option.m_nSeVolume, 2) << path;
        // Both bad files store 5 as their first setting, yet the colour stays 0, so nothing from a
        // refused file is applied.
        EXPECT_EQ(option.m_nColourTable, 0) << path;
        EXPECT_EQ(option.m_strRankName, "zzz") << path;
    }
}

TEST(OptionDataTest, VolumeStepsGiveTheirAttenuation) {
    // Step 0 is silence at -10000 and step 10 is full volume at 0. Steps below 0 or above 10 take
    // the nearest end, even at 1 << 30.
    const int expected[] = {-10000, -3000, -2000, -1300, -800, -500, -300, -150, -80, -30, 0};
    for (int step = 0; step < 11; ++step) EXPECT_EQ(VolumeOfStep(step), expected[step]) << step;
    EXPECT_EQ(VolumeOfStep(-1), -10000);
    EXPECT_EQ(VolumeOfStep(11), 0);
    EXPECT_EQ(VolumeOfStep(1 << 30), 0);
}
