/*
 * Runs code texts through RunExpression against the StatusFixture's characters me, tg and pl, its
 * stage and the global SaveData and SystemData. Each check compares the stored value, the returned
 * status and the message boxes. Boxes are routed to CaptureBox, which records their text instead
 * of showing them. Most tests are tables of ExprCase given to Run, which tears the fixture down
 * and sets it up again first, so each text starts from the fixture's own state plus its before
 * hook. The later tests check what single assignments set off: gauges, death checks, sight masks,
 * scrolling, warps and length limits.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/world/expression.h"
#include "status_fixture.h"

namespace {

// Filled by CaptureBox and cleared in SetUp, so each case sees only its own boxes.
std::vector<std::string> shownBoxes;

// Records the box text and answers the box with IDOK.
bool CaptureBox(const char* text, const char*, UINT, int* result) {
    shownBoxes.emplace_back(text);
    *result = IDOK;
    return true;
}

// A code text: the state before, what to read afterwards and its value,
// RunExpression's result and the message shown ("" for none).
struct ExprCase {
    std::string code;
    // Optional; nullptr leaves the freshly set-up state as it is.
    std::function<void(StatusFixture&)> before;
    // Reads the one value the case checks after the run.
    std::function<int(StatusFixture&)> read;
    int want;
    // 1 when the text ran through, 0 when it stopped.
    int result;
    std::string message;
};

class ExpressionTest : public StatusFixture {
protected:
    void SetUp() override {
        StatusFixture::SetUp();
        shownBoxes.clear();
        engine::SetFullscreenBoxRouter(CaptureBox);
    }
    void TearDown() override {
        engine::SetFullscreenBoxRouter(nullptr);
        StatusFixture::TearDown();
    }

    // Resetting inside Run keeps the cases of one table independent. Because the fixture's own
    // SetUp has already run once, the first case is set up twice.
    void Run(const ExprCase& c) {
        TearDown();
        SetUp();
        if (c.before) c.before(*this);
        EXPECT_EQ(RunExpression(c.code, me), c.result) << c.code;
        EXPECT_EQ(c.read(*this), c.want) << c.code;
        if (c.message.empty()) {
            EXPECT_TRUE(shownBoxes.empty()) << c.code << ": " << (shownBoxes.empty() ? "" : shownBoxes[0]);
        } else {
            // An expected message must arrive as exactly one box. A second box or none stops only
            // this case, because the assertion returns from Run.
            ASSERT_EQ(shownBoxes.size(), 1u) << c.code;
            EXPECT_EQ(shownBoxes[0], c.message) << c.code;
        }
    }
};

int C1(StatusFixture&) { return SaveData.m_vCommon[1]; }
int MyHp(StatusFixture& f) { return f.me.m_nHp; }
void C1Is5(StatusFixture&) { SaveData.m_vCommon[1] = 5; }

}  // namespace

TEST_F(ExpressionTest, ArithmeticAndPrecedence) {
    // Integer division truncates toward 0, so 7 / 2 gives 3 and -7 % 2 gives -1. Stored results
    // are held to -999999..999999, so 99999999999 is stored as 999999. Unspaced or empty texts
    // such as hp=5 leave hp at 50 and still return 1.
    const ExprCase cases[] = {
        {"C1 = 2 + 3 * 4", nullptr, C1, 14, 1, ""},
        {"C1 = 10 - 4 - 3", nullptr, C1, 3, 1, ""},
        {"C1 = 7 / 2", nullptr, C1, 3, 1, ""},
        {"C1 = -7 % 2", nullptr, C1, -1, 1, ""},
        {"C1 = 20 / 2 / 5", nullptr, C1, 2, 1, ""},
        {"C1 = ( 2 + 3 ) * 2", nullptr, C1, 10, 1, ""},
        {"C1 = (((((1 + 1)))))", nullptr, C1, 2, 1, ""},
        // A group inside a word stays in the text: "*(3" and "4)" read as 0 and 4.
        {"C1 = 2 *(3 + 4)", nullptr, C1, 2, 1, ""},
        {"C1 = foo(3)", C1Is5, C1, 0, 1, ""},
        {"C1 = +5x", nullptr, C1, 5, 1, ""},
        {"C1   =   3    4", nullptr, C1, 3, 1, ""},
        {"C1 = 2147483647 + 1", nullptr, C1, -999999, 1, ""},  // wraps, then the range
        {"C1 = -2147483648 / -1", nullptr, C1, -999999, 1, ""},
        {"C1 = -2147483648 % -1", C1Is5, C1, 0, 1, ""},
        {"C1 = 99999999999", nullptr, C1, 999999, 1, ""},
        // Operands are read as the words are: C2 is still 0 on the right.
        {"C2 = 4 C1 = C2 * 3", C1Is5, C1, 0, 1, ""},
        {"C1 = C1 + 1", C1Is5, C1, 6, 1, ""},
        {"hp=5", nullptr, MyHp, 50, 1, ""},
        {"", nullptr, MyHp, 50, 1, ""},
    };
    for (const ExprCase& c : cases) Run(c);
}

TEST_F(ExpressionTest, VariablesMembersAndObjects) {
    // Each assignment is held to its member's range. sp stops at 10, cid at 99, z at 0, imp at
    // -20, impd at 20 and mark at 119, while power keeps -5. mhp = 0 stores a maximum of 1 and
    // pulls hp down to it, read as 101.
    const ExprCase cases[] = {
        {"S999 = 4", nullptr, [](StatusFixture& f) { return f.stage.m_vStageVars[999]; }, 4, 1, ""},
        {"C = 3", nullptr, [](StatusFixture&) { return SaveData.m_vCommon[0]; }, 3, 1, ""},
        {"v8 = 12", nullptr, [](StatusFixture& f) { return f.me.m_anVar[8]; }, 12, 1, ""},
        {"my.v1 = 2000000", nullptr, [](StatusFixture& f) { return f.me.m_anVar[1]; }, 999999, 1, ""},
        {"sys.time = tg1.v3", [](StatusFixture& f) { f.tg.m_anVar[3] = 77; },
         [](StatusFixture& f) { return f.stage.m_nTime; }, 77, 1, ""},
        {"tg.v2 = C1", C1Is5, [](StatusFixture& f) { return f.tg.m_anVar[2]; }, 5, 1, ""},
        {"pl.v1 = 3", nullptr, [](StatusFixture& f) { return f.pl.m_anVar[1]; }, 3, 1, ""},
        {"sp = 50", nullptr, [](StatusFixture& f) { return f.me.m_nSp; }, 10, 1, ""},
        {"mhp = 0", nullptr, [](StatusFixture& f) { return f.me.m_Chara.m_nHP * 100 + f.me.m_nHp; }, 101, 1, ""},
        {"msp = 3", nullptr, [](StatusFixture& f) { return f.me.m_Chara.m_nSP * 100 + f.me.m_nSp; }, 303, 1, ""},
        {"cid = 300", nullptr, [](StatusFixture& f) { return int{f.me.m_Chara.m_cCharaId}; }, 99, 1, ""},
        {"z = -3", nullptr, [](StatusFixture& f) { return int{f.me.m_Chara.m_cDepth}; }, 0, 1, ""},
        {"mark = mark + 500", nullptr, [](StatusFixture& f) { return int{f.me.m_Chara.m_nMarkNo}; }, 119, 1, ""},
        {"power = -5", nullptr, [](StatusFixture& f) { return f.me.m_Chara.m_nBodyPower; }, -5, 1, ""},
        {"imp = -100", nullptr, [](StatusFixture& f) { return int{f.me.m_Chara.m_cBodyImpact}; }, -20, 1, ""},
        {"def = 7", nullptr, [](StatusFixture& f) { return f.me.m_Chara.m_nDefence; }, 7, 1, ""},
        {"impd = 21", nullptr, [](StatusFixture& f) { return int{f.me.m_Chara.m_cImpactResist}; }, 20, 1, ""},
        {"getsc = 30", nullptr, [](StatusFixture& f) { return f.me.m_Chara.m_nScore; }, 30, 1, ""},
        // The deceleration keeps its value until a status operation reads it.
        {"stop = 50", nullptr,
         [](StatusFixture& f) { return f.me.m_Chara.m_nStopping * 1000 + static_cast<int>(f.me.m_dDecel * 100 + 0.5); },
         50010, 1, ""},
        {"score = score + 5", [](StatusFixture&) { SaveData.m_nScore = 999998; },
         [](StatusFixture&) { return SaveData.m_nScore; }, 999999, 1, ""},
        {"life = 5", [](StatusFixture&) { SaveData.m_nLives = 999999; },
         [](StatusFixture&) { return SaveData.m_nLives; }, 999999, 1, ""},
        {"C1 = life", [](StatusFixture&) { SaveData.m_nLives = 999999; }, C1, 100, 1, ""},
        {"C1 = life",
         [](StatusFixture&) {
             // With lives set above their cap, reading life into C1 gives 100 when the flag below
             // is clear.
             SaveData.m_nLives = 999999;
             // With m_bCompat818 set, the same read gives 0.
             SystemData.m_bCompat818 = 1;
         },
         C1, 0, 1, ""},
        {"life = 120", nullptr, [](StatusFixture&) { return SaveData.m_nLives; }, 99, 1, ""},
        {"C1 = time", [](StatusFixture& f) { f.stage.m_nTime = 999; f.stage.m_bNoTimeLimit = 1; }, C1, 999, 1, ""},
        {"C1 = tg.x_rel", nullptr, C1, 100, 1, ""},
        {"C1 = tg.y_abs", nullptr, C1, 4, 1, ""},
        // The coordinates of "sys" end the text with 0 and no error.
        {"C1 = sys.x_abs", C1Is5, C1, 5, 1, ""},
    };
    for (const ExprCase& c : cases) Run(c);
}

TEST_F(ExpressionTest, ErrorsShowTheirMessageAndKeepEarlierAssignments) {
    auto c2is8 = [](StatusFixture&) { SaveData.m_vCommon[2] = 8; };
    // A failing text returns 0 and keeps what ran before the error: C1 = C2 = 5 first copies C2's
    // 8 into C1, read as 88. A division by zero leaves C1 at 5, except inside a group, where C1
    // becomes 0 and the message quotes only the group's text. Missing targets (an empty tg1, tg4,
    // no player) stop without any box.
    const ExprCase cases[] = {
        {"C1 = C2 = 5", c2is8, [](StatusFixture&) { return SaveData.m_vCommon[1] * 10 + SaveData.m_vCommon[2]; }, 88, 0,
         "代入先が不正です！"},
        {"5 = C1", C1Is5, C1, 5, 0, "代入先が不正です！"},
        {"C1 = C2 / 0", C1Is5, C1, 5, 0, "0除算が行われました！(C1 = C2 / 0)"},
        {"C1 = -7 % 0", C1Is5, C1, 5, 0, "0除算が行われました！(C1 = -7 % 0)"},
        {"C1 = ( C2 / 0 )", C1Is5, C1, 0, 0, "0除算が行われました！( C2 / 0 )"},
        {"C1 = ( 2 + 3", C1Is5, C1, 5, 0, "\")\"が見つかりません！"},
        {"C1 = rand(1,2", C1Is5, C1, 5, 0, "\")\"が見つかりません！"},
        {"C1 = rand(1)", C1Is5, C1, 5, 0, "関数 rand の引数が不正です！"},
        {"C1 = rand(1,2,3)", C1Is5, C1, 5, 0, "関数 rand の引数が不正です！"},
        {"C1 = rand()", C1Is5, C1, 5, 0, "関数 rand の引数が不正です！"},
        {"foo.hp = 5", nullptr, MyHp, 50, 0, "オブジェクト \"foo.\" が認識できません！"},
        {"hp = 7 tg1 = 3.5", nullptr, MyHp, 50, 0, "オブジェクト \"3.\" が認識できません！"},
        {"sys.hp = 5", nullptr, MyHp, 50, 0, "オブジェクトの設定エラー!"},
        {"tg1.hp = 0", [](StatusFixture& f) { f.me.SetTarget(0, nullptr); }, MyHp, 50, 0, ""},
        {"tg4.v1 = 1", nullptr, MyHp, 50, 0, ""},
        {"pl.hp = 1", [](StatusFixture& f) { f.stage.player = nullptr; }, MyHp, 50, 0, ""},
        {"= 5", nullptr, MyHp, 50, 0, "演算子のエラー（未定義？）"},
        {"hp = 5 +", nullptr, MyHp, 50, 0, "演算子のエラー（未定義？）"},
        {"hp = + 5", nullptr, MyHp, 50, 0, "演算子のエラー（未定義？）"},
        {"C5000 = 1", nullptr, MyHp, 50, 0, "変数の識別エラー（未定義？）"},
        {"hp = 9 S-1 = 1", nullptr, MyHp, 50, 0, "変数の識別エラー（未定義？）"},
        {std::string(150, '(') + "1" + std::string(150, ')'), nullptr, MyHp, 50, 0, "式の入れ子が深すぎます！"},
    };
    for (const ExprCase& c : cases) Run(c);
}

TEST_F(ExpressionTest, LeftmostResultUnderTheOldRule) {
    // Under m_bCompat751 only the leftmost operation counts, so 1 + 2 + 3 gives 3 and 2 * 3 + 4
    // gives 6. A chained assignment succeeds there, storing 8 in C1 and 5 in C2.
    auto old = [](StatusFixture&) { SystemData.m_bCompat751 = 1; };
    const ExprCase cases[] = {
        {"C1 = 1 + 2 + 3", old, C1, 3, 1, ""},
        {"C1 = 2 * 3 + 4", old, C1, 6, 1, ""},
        {"C1 = C2 = 5",
         [](StatusFixture&) {
             SystemData.m_bCompat751 = 1;
             SaveData.m_vCommon[2] = 8;
         },
         [](StatusFixture&) { return SaveData.m_vCommon[1] * 10 + SaveData.m_vCommon[2]; }, 85, 1, ""},
    };
    for (const ExprCase& c : cases) Run(c);
}

// With seed 1, rand(5,1) matches 41 % 5 + 1 = 2 over 1..5. rand(,3,,4) skips the empty arguments,
// giving 41 % 2 + 3 = 4. In the nested case the inner rand(7,7) draws 41 first. Then 18467 gives
// 18467 % 7 + 1 = 2 and 6334 gives 6334 % 10 = 4, for a sum of 6.
TEST_F(ExpressionTest, RandomValuesFollowTheGenerator) {
    // Seed 1: the first draws are 41, 18467 and 6334.
    const ExprCase cases[] = {
        {"C1 = rand(5,1)", [](StatusFixture&) { SeedRandom(1); }, C1, 2, 1, ""},
        {"C1 = rand(,3,,4)", [](StatusFixture&) { SeedRandom(1); }, C1, 4, 1, ""},
        {"C1 = rand((1), rand(7,7)) + rand(0,9)", [](StatusFixture&) { SeedRandom(1); }, C1, 6, 1, ""},
        {"C1 = rand(0,5", [](StatusFixture&) { SeedRandom(1); }, C1, 0, 0, "\")\"が見つかりません！"},
    };
    for (const ExprCase& c : cases) Run(c);
}

TEST_F(ExpressionTest, HpChangeStartsTheGaugeWhenTheMaximumStayed) {
    // hp stops at its maximum of 100, so the gauge animates the real change of 5, not 10.
    me.m_nHp = 95;
    EXPECT_EQ(RunExpression("hp = hp + 10", me), 1);
    EXPECT_EQ(me.m_nHp, 100);
    EXPECT_EQ(me.m_HpGauge.m_nFrames, 120);
    EXPECT_EQ(me.m_HpGauge.m_dChange, 2.5);  // +5 of 100 on a 50-dot bar

    // Changing mhp in the same text leaves the hp gauge as it was, while the change to sp starts
    // its own gauge.
    EXPECT_EQ(RunExpression("mhp = 200 hp = 50 sp = 0", me), 1);
    EXPECT_EQ(me.m_nHp, 50);
    EXPECT_EQ(me.m_HpGauge.m_nFrames, 120);
    EXPECT_EQ(me.m_HpGauge.m_dChange, 2.5);  // unchanged
    EXPECT_EQ(me.m_SpGauge.m_nFrames, 120);
    EXPECT_EQ(me.m_SpGauge.m_dChange, -25.0);
}

TEST_F(ExpressionTest, HpOfAnotherCharacterAtZeroAsksForTheDeathCheck) {
    // Only another character's hp reaching 0 sets m_bPendingDeath.
    EXPECT_EQ(RunExpression("hp = 0", me), 1);
    EXPECT_EQ(stage.m_bPendingDeath, 0);
    EXPECT_EQ(RunExpression("tg.hp = 0", me), 1);
    EXPECT_EQ(tg.m_nHp, 0);
    EXPECT_EQ(stage.m_bPendingDeath, 1);
}

TEST_F(ExpressionTest, SightOfThePlayerRebuildsTheOverlay) {
    // For a character other than the player only the stored sight changes. The player's sight is
    // held to 40, also sets m_nSightRange to 640 and rebuilds the masks once.
    EXPECT_EQ(RunExpression("sight = 4", me), 1);
    EXPECT_EQ(me.m_Chara.m_cSightRange, 4);
    EXPECT_EQ(me.m_nSightRange, 0);
    EXPECT_EQ(stage.sightMasks, 0);
    EXPECT_EQ(RunExpression("pl.sight = 50", me), 1);
    EXPECT_EQ(pl.m_Chara.m_cSightRange, 40);
    EXPECT_EQ(pl.m_nSightRange, 640);
    EXPECT_EQ(stage.sightMasks, 1);
}

TEST_F(ExpressionTest, ScrollSpeedRearmsTheAutoScroll) {
    stage.m_bAutoScrollY = 1;
    // -1000 is held to -480. The scroll's auto speed becomes a tenth of that, -48, and auto
    // scrolling is switched on again.
    EXPECT_EQ(RunExpression("scrly = -1000", me), 1);
    EXPECT_EQ(stage.m_nAutoScrollSpeedY, -480);
    EXPECT_EQ(stage.m_ScrollY.m_dAutoSpeed, -48.0);
    EXPECT_EQ(stage.m_ScrollY.m_bAuto, 1);
}

TEST_F(ExpressionTest, CoordinateAssignmentsWarp) {
    // In these cases the suffix sets the stored coordinate kind: _rel 0, _abs 1, _scr 2. The y
    // assignments set m_cWarpPos to 2 unless m_bCompat890b is set, and the x ones leave it 0.
    // y_rel is held to 16384, and tg.x_abs - 6 giving 890 means that tg's x_abs reads 896.
    struct Case {
        const char* code;
        int compat;
        int yAxis, target, type, warpPos;
    };
    // me is centred at screen (116, 84), the target 100 to the right.
    const Case cases[] = {
        {"x_scr = x_scr + 16", 0, 0, 132, 2, 0},
        {"x_rel = 5", 0, 0, 5, 0, 0},
        {"tg.x_abs = tg.x_abs - 6", 0, 0, 890, 1, 0},
        {"y_abs = 0", 0, 1, 0, 1, 2},
        {"y_rel = 20000", 0, 1, 16384, 0, 2},
        {"y_scr = 3", 1, 1, 3, 2, 0},
    };
    for (const Case& c : cases) {
        warps.clear();
        SystemData.m_bCompat890b = c.compat;
        EXPECT_EQ(RunExpression(c.code, me), 1) << c.code;
        ASSERT_EQ(warps.size(), 1u) << c.code;
        EXPECT_EQ(c.yAxis ? warps[0].move.m_nTargetY : warps[0].move.m_nTargetX, c.target) << c.code;
        EXPECT_EQ(warps[0].move.m_cTargetCoord, c.type) << c.code;
        EXPECT_EQ(warps[0].move.m_cWarpPos, c.warpPos) << c.code;
        // Every warp made by an assignment carries fromStatus 1.
        EXPECT_EQ(warps[0].fromStatus, 1) << c.code;
    }
}

TEST_F(ExpressionTest, LongTextsAndMessagesAreCut) {
    // The text is cut to 5119 bytes: the "+ 1" past it is gone.
    const std::string padded = "C1 = 5" + std::string(6000, ' ') + "+ 1";
    EXPECT_EQ(RunExpression(padded, me), 1);
    EXPECT_EQ(SaveData.m_vCommon[1], 5);

    // A group that grows the text by 3 bytes past the limit: the "+ 1" at
    // its end is cut.
    SaveData.m_vCommon[0] = -99999;
    // Replacing (C) by its value -99999 turns 3 bytes into 6, so the 5119-byte text becomes 5122
    // bytes and loses its last 3, the "+ 1".
    const std::string grow = "C1 = (C)" + std::string(5119 - 12, ' ') + " + 1";
    ASSERT_EQ(grow.size(), 5119u);
    EXPECT_EQ(RunExpression(grow, me), 1);
    EXPECT_EQ(SaveData.m_vCommon[1], -99999);
    // Cut to 5000 bytes first, the grown text stays under the limit, and the "+ 1" is applied.
    EXPECT_EQ(RunExpression(grow.substr(0, 5000) + " + 1", me), 1);
    EXPECT_EQ(SaveData.m_vCommon[1], -99998);

    const std::string divide = "C1 = 1 / 0" + std::string(2000, ' ');
    EXPECT_EQ(RunExpression(divide, me), 0);
    ASSERT_EQ(shownBoxes.size(), 1u);
    // The message quotes the long text and is cut to 1023 bytes.
    EXPECT_EQ(shownBoxes[0].size(), 1023u);
    EXPECT_EQ(shownBoxes[0].rfind("0除算が行われました！(C1 = 1 / 0 ", 0), 0u);
}

TEST_F(ExpressionTest, PassesGiveTheTextsValue) {
    // Both calls return the text's value: several values give the last one, an assignment gives
    // the stored value and an empty text gives 0.
    EXPECT_EQ(ParseExpression("( 2 + 3 ) * 2", me), 10);
    EXPECT_EQ(EvaluateExpression("2 + 3 * 4", me), 14);
    EXPECT_EQ(EvaluateExpression("1 2 3", me), 3);
    EXPECT_EQ(EvaluateExpression("C1 = 4", me), 4);
    EXPECT_EQ(ParseExpression("", me), 0);
    EXPECT_TRUE(shownBoxes.empty());
}
