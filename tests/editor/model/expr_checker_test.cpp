/*
 * Exercises ExprChecker, which checks an expression text, shows an error box for each fault and
 * returns 1 only when no box was shown, and the two passes CheckExprCall and CheckExprTerm that
 * give the value a text reaches. CheckBoxes clears the recorded boxes, runs one check and hands
 * back the box texts, and RunCases ties each case's expected boxes to the returned result. The
 * cases span accepted and faulty texts, wrapping, saturating and clamping arithmetic, the random
 * draws of rand, and the cutting of an overlong message.
 */
#include "editor/model/expr_checker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/random.h"
#include "platform/sys/text.h"
#include "platform/win/message_box.h"

namespace {

// The boxes a check showed, each with the caption "エラー".
std::vector<std::string> CheckBoxes(const std::string& text, int keepRight, int& result) {
    // Cleared first so the returned texts are this check's boxes alone.
    platform::ClearShownMessageBoxes();
    result = ExprChecker(text, keepRight);
    std::vector<std::string> texts;
    for (const auto& box : platform::ShownMessageBoxes()) {
        // Every box the check shows must carry this caption, whatever its text.
        EXPECT_EQ(box.caption, "エラー");
        texts.push_back(box.text);
    }
    return texts;
}

struct CheckCase {
    std::string text;
    int keepRight;
    std::vector<std::string> boxes;  // none: the check passes
};

void RunCases(const std::vector<CheckCase>& cases) {
    for (const CheckCase& c : cases) {
        // -1 is neither result, so a check that leaves it unset fails below.
        int result = -1;
        const std::vector<std::string> boxes = CheckBoxes(c.text, c.keepRight, result);
        EXPECT_EQ(boxes, c.boxes) << c.text;
        // A passing check returns 1 and shows nothing; any box means 0.
        EXPECT_EQ(result, c.boxes.empty() ? 1 : 0) << c.text;
    }
}

// Messages that several cases expect, each compared as the whole box text.
const std::string kOperator = "演算子 \"+\" の使い方が不正です！";
const std::string kTarget = "代入先が不正です！";
const std::string kNoClose = "\")\"が見つかりません！";
const std::string kRandArgs = "関数 rand の引数が不正です！";
const std::string kVariable = "変数の識別エラー（未定義？）";

}  // namespace

TEST(ExprChecker, AcceptedTexts) {
    // Blank texts pass, and so do division by zero, overflowing literals and 100 nested groups;
    // keepRight 1 turns the double assignment into a passing text.
    RunCases({
        {"hp = hp + 10", 0, {}},
        {"sys.time = tg1.v3", 0, {}},
        {"C5 = rand(0,5)", 0, {}},
        {"", 0, {}},
        {"   ", 0, {}},
        {"C1=5", 0, {}},  // one variable word
        {"-5", 0, {}},
        {"C1 = C2 = 5", 1, {}},  // the right operand stays and takes the second "="
        {"rand(1,,2)", 0, {}},
        {"my.hp = pl.mhp", 0, {}},
        {"tg4.getsc = score + life", 0, {}},
        {"10 / 0", 0, {}},  // no division in the check
        {"10 % 0", 0, {}},
        {"Score = score", 0, {}},
        {"S999 = C1000 + C0 + S0", 0, {}},
        {"C1 = ( 2 + 3 ) * rand(rand(1,2),(4))", 0, {}},
        {"C1 = 2147483647 + 1 * 2147483647", 0, {}},  // wraps
        {"C1 = 99999999999999999999 - -99999999999999999999", 0, {}},
        {"C1 = rand(-2147483648,2147483647)", 0, {}},
        {"x_abs = sys.x_abs", 0, {}},  // the game ends such a text quietly
        {std::string(100, '(') + "1" + std::string(100, ')'), 0, {}},
    });
}

TEST(ExprChecker, FaultsShowTheirBoxes) {
    // Each case lists its boxes in the order shown; with "rand (1,2)" the group's contents are
    // reported before the word ahead of it, and 101 nested groups give the nesting box where 100
    // passed.
    RunCases({
        {"hp=5", 0, {"定数 \"hp=5\" が認識できません！"}},
        {"C1 = +5x", 0, {"定数 \"+5x\" が認識できません！"}},
        {"C1 = 2 *(3 + 4)", 0, {"定数 \"*(3\" が認識できません！"}},
        {"5 = 3", 0, {kTarget}},
        {"C1 = C2 = 5", 0, {kTarget}},
        {"hp +", 0, {kOperator}},
        {"+ 5", 0, {kOperator}},
        {"- 5", 0, {"演算子 \"-\" の使い方が不正です！"}},
        {"1 + * 2", 0, {"演算子 \"*\" の使い方が不正です！"}},
        {"C1 = = 2", 0, {"演算子 \"=\" の使い方が不正です！"}},
        {"rand(1)", 0, {kRandArgs}},
        {"rand()", 0, {kRandArgs}},
        {"rand(1,2,3)", 0, {kRandArgs}},
        {"rand (1,2)", 0, {"定数 \"1,2\" が認識できません！", "定数 \"rand\" が認識できません！"}},
        {"(1 + 2", 0, {kNoClose}},
        {"rand(1,2", 0, {kNoClose}},
        {"foo.hp = 1", 0, {"オブジェクト \"foo.\" が認識できません！"}},
        {".hp = 1", 0, {"オブジェクト \".\" が認識できません！"}},
        {"sys.hp", 0, {"オブジェクトの設定エラー!"}},
        {"C1 = sys.v1", 0, {"オブジェクトの設定エラー!"}},
        {"S1000 = 1", 0, {kVariable}},
        {"C1001 = 1", 0, {kVariable}},
        {"C-1 = 1", 0, {kVariable}},
        {std::string(101, '(') + "1" + std::string(101, ')'), 0, {"式の入れ子が深すぎます！"}},
        // One box for each faulty group; the groups read as 0 and the check goes on.
        {"(abc) + (xyz)", 0, {"定数 \"abc\" が認識できません！", "定数 \"xyz\" が認識できません！"}},
        {"C1 = rand((q),2) + (5 = 1)", 0, {"定数 \"q\" が認識できません！", kTarget}},
    });
}

// CheckExprCall evaluates groups and rand calls while CheckExprTerm reads them as 0, so the two
// differ only on such rows: "( 2 + 3 ) * 2" gives 10 and 0.
TEST(ExprChecker, ValuesOfThePasses) {
    struct Case {
        const char* text;
        int keepRight;
        std::int32_t call, term;
    };
    // Sums wrap at 32 bits (2147483647 + 1 gives -2147483648) and literals saturate (99999999999
    // gives 2147483647); assigning to C1 clamps to ±999999, and assigning to hp turns -5 into 0
    // while 2147483647 stays.
    const Case cases[] = {
        {"2 + 3 * 4", 0, 14, 14},
        {"20 - 4 - 3", 0, 13, 13},
        // Under the old rule the leftmost result reaches "=", the last reduction gives the value.
        {"C1 = 1 + 2 + 3", 1, 3, 3},
        {"1 + 2 + 3", 1, 5, 5},
        {"( 2 + 3 ) * 2", 0, 10, 0},
        {"7 / 2 + 1", 0, 1, 1},
        {"C1 = -2000000", 0, -999999, -999999},
        {"C1 = 2000000", 0, 999999, 999999},
        {"hp = -5", 0, 0, 0},
        {"hp = 2147483647", 0, 2147483647, 2147483647},
        {"2147483647 + 1", 0, -2147483647 - 1, -2147483647 - 1},
        {"-2147483648 - 1", 0, 2147483647, 2147483647},
        {"65536 * 65536", 0, 0, 0},
        {"99999999999", 0, 2147483647, 2147483647},
        {"-99999999999", 0, -2147483647 - 1, -2147483647 - 1},
        {"rand(7,7)", 0, 7, 0},
        {"rand(2147483647,2147483647)", 0, 2147483647, 0},
        {"rand(-2147483648,-2147483648)", 0, -2147483647 - 1, 0},
        {"C5", 0, 0, 0},
        {"", 0, 0, 0},
    };
    // Cleared once for the whole table, so the count below sums the boxes of every pass over every
    // row.
    platform::ClearShownMessageBoxes();
    for (const Case& c : cases) {
        EXPECT_EQ(CheckExprCall(c.text, c.keepRight), c.call) << c.text;
        EXPECT_EQ(CheckExprTerm(c.text, c.keepRight), c.term) << c.text;
    }
    // The flat pass rewrites no group or call: "(" and the three calls are no numbers.
    EXPECT_EQ(platform::ShownMessageBoxes().size(), 4u);
}

TEST(ExprChecker, RandomStaysInItsBoundsAndLeavesTheGameSequenceAlone) {
    // Seed 1 fixes the engine sequence that the last two lines read.
    SeedRandom(1);
    for (int i = 0; i < 200; ++i) {
        // rand(5,1), with its bounds reversed, still draws within 1 to 5, and the full-range call
        // is multiplied away.
        const std::int32_t v = CheckExprCall("rand(5,1) + rand(-2147483648,2147483647) * 0");
        EXPECT_GE(v, 1);
        EXPECT_LE(v, 5);
    }
    // A whole check with two rand calls runs between the seeding and the reads below.
    int result = 0;
    EXPECT_TRUE(CheckBoxes("C1 = rand(1,6) + rand(0,9)", 0, result).empty());
    EXPECT_EQ(result, 1);
    // Seed 1: the engine's first draws are 41 and 18467.
    EXPECT_EQ(NextRandom(), 41);
    EXPECT_EQ(NextRandom(), 18467);
}

TEST(ExprChecker, LongMessagesAreCutOnAWholeCharacter) {
    // 600 two-byte characters make a word of 1,800 bytes in UTF-8.
    std::string word;
    for (int i = 0; i < 600; ++i) word += platform::Utf8ToCp932("あ");
    int result = 1;
    const std::vector<std::string> boxes = CheckBoxes("C1 = " + word, 0, result);
    EXPECT_EQ(result, 0);
    ASSERT_EQ(boxes.size(), 1u);
    // "定数 \"" is 8 bytes; 338 whole characters fit in the other 1,015.
    EXPECT_EQ(boxes[0].size(), 8u + 338u * 3u);
    std::string expected = "定数 \"";
    for (int i = 0; i < 338; ++i) expected += "あ";
    EXPECT_EQ(boxes[0], expected);
}
