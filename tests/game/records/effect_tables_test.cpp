/*
 * Checks the static effect tables: the chara and screen name and note lists, each ended by an
 * empty string, and the parameter descriptors whose label, minimum, maximum and default are
 * compared for selected kinds and slots. Unused slots carry an empty label with all three numbers
 * 0.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/records/effect_records.h"

namespace {

// Counts entries up to the first empty string; the list must contain that terminator, or the loop
// reads past its end.
int ListLength(const char* const* list) {
    int n = 0;
    while (list[n][0] != '\0') ++n;
    return n;
}

}  // namespace

TEST(EffectKindTables, NamesAndNotesCoverEveryKindAndEndEmpty) {
    // Sixteen chara and thirteen screen kinds, with notes matching names one for one; the samples
    // check both ends of each list.
    EXPECT_EQ(ListLength(CharaEffectNames), 16);
    EXPECT_EQ(ListLength(CharaEffectNotes), 16);
    EXPECT_EQ(ListLength(ScreenEffectNames), 13);
    EXPECT_EQ(ListLength(ScreenEffectNotes), 13);
    struct Case {
        const char* got;
        const char* want;
    } cases[] = {
        {CharaEffectNames[0], "破裂"},
        {CharaEffectNames[15], "ぼかし"},
        {CharaEffectNotes[0], "Direct3D有効時：\nDirect3D無効時："},
        {CharaEffectNotes[3], "Direct3D有効時：\nDirect3D無効時：やや遅い"},
        {CharaEffectNotes[7], "Direct3D有効時：回転Aと回転Bは同じ\nDirect3D無効時：やや遅い。巨大キャラには描画精度重視"},
        {CharaEffectNotes[15], "Direct3D有効時：やや遅い\nDirect3D無効時：画面が16bit色以上でのみ有効。遅い"},
        {ScreenEffectNames[12], "モザイク"},
        {ScreenEffectNotes[8], "Direct3D有効時：\nDirect3D無効時：遅い"},
        {ScreenEffectNotes[12], "Direct3D有効時：遅過ぎ\nDirect3D無効時：画面が16bit色以上だと遅過ぎ"},
    };
    for (const Case& c : cases) EXPECT_STREQ(c.got, c.want);
}

TEST(EffectKindTables, DescriptorsByKind) {
    struct Case {
        // Holds references into the tables, so the checks read the live descriptors rather than
        // copies.
        const EffectParamRange& got;
        const char* label;
        int minimum, maximum, defaultValue;
    } cases[] = {
        {CharaEffectTable[0].param[0], "", 0, 0, 0},
        {CharaEffectTable[12].param[3], "ズレX(dot)", -16, 16, 0},
        {CharaEffectTable[13].param[3], "色", 16, 207, 16},
        {CharaEffectTable[14].param[1], "点滅間隔(1/60s)", 1, 9999, 9999},
        {CharaEffectTable[6].param[2], "", 0, 0, 0},
        {ScreenEffectTable[1].param[3], "終了座標X(dot)", -640, 640, 640},
        {ScreenEffectTable[3].param[1], "振動幅(dot)", 1, 480, 4},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.got.label, c.label);
        EXPECT_EQ(c.got.minimum, c.minimum) << c.label;
        EXPECT_EQ(c.got.maximum, c.maximum) << c.label;
        EXPECT_EQ(c.got.defaultValue, c.defaultValue) << c.label;
    }
}
