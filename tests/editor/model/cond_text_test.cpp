/*
 * Checks CondText, which replaces a string with the CP932 line describing one condition, using
 * common and stage variable names and a subject set. The fixture builds 1000-entry name lists with
 * a few named slots and fills the scroll statuses before each test. Each case sets fields of a
 * blank cCond and expects the UTF-8 line. Further tests cover the subject set each condition sheet
 * gives, the subject lists built from it with and without the system entry, and three-digit
 * variable numbers.
 */
#include "editor/model/cond_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/model/model_fixture.h"
#include "editor/model/startup_tables.h"
#include "platform/sys/text.h"

namespace {

// Returns count default entries with the listed indexes named. Each index must be below count,
// since it is used through operator[].
std::vector<cEdValInfo> Names(int count, std::initializer_list<std::pair<int, const char*>> named) {
    std::vector<cEdValInfo> v(static_cast<std::size_t>(count));
    for (auto& [i, name] : named) v[static_cast<std::size_t>(i)].m_strName = platform::Utf8ToCp932(name);
    return v;
}

class CondTextTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        FillScrollStatuses();
    }
    // The text starts as "old", so the expected lines, including the empty ones, prove CondText
    // overwrites it.
    std::string Text(const cCond& c, CondSubjects subjects) {
        CondTextSource source{&common_, &stage_, subjects};
        std::string text = "old";
        CondText(text, 3, c, source);
        return platform::Cp932ToUtf8(text);
    }
    // Common names sit at 1, 123 and 999 and stage names at 1 and 7. Other slots are empty, so
    // they show a number with no name.
    std::vector<cEdValInfo> common_ = Names(1000, {{1, "スコア"}, {123, "鍵"}, {999, "最後"}});
    std::vector<cEdValInfo> stage_ = Names(1000, {{1, "扉"}, {7, "スイッチ"}});
};

struct Case {
    const char* what;
    std::function<void(cCond&)> set;
    CondSubjects subjects;
    const char* expected;
};


}  // namespace

TEST_F(CondTextTest, EveryKindReadsAsItsDialogSaysIt) {
    using S = CondSubjects;
    // Kinds 0 and 8 give empty text. Common and stage variable numbers print with at least three
    // digits and character variables without padding. A compare code past the known ones adds
    // nothing, which leaves a trailing space after the value.
    const Case cases[] = {
        {"kind 0", [](cCond&) {}, S::kSelf, ""},
        {"kind 8", [](cCond& c) { c.m_cKind = 8; }, S::kSelf, ""},
        {"common variable",
         [](cCond& c) {
             c.m_cKind = 1;
             c.m_nLeftVarNo = 123;
             c.m_nValue = -5;
             c.m_cCompare = 2;
         },
         S::kSelf, "コモン変数条件 ： 「123 鍵」 が -5 以上"},
        {"common variable 1",
         [](cCond& c) {
             c.m_cKind = 1;
             c.m_nLeftVarNo = 1;
             c.m_nValue = 0;
             c.m_cCompare = 7;
         },
         S::kNone, "コモン変数条件 ： 「001 スコア」 が 0 の倍数でない"},
        {"stage variable",
         [](cCond& c) {
             c.m_cKind = 2;
             c.m_nLeftVarNo = 7;
             c.m_nValue = 3;
             c.m_cCompare = 1;
         },
         S::kPlayer, "ステージ変数条件 ： 「007 スイッチ」 が 3 でない"},
        {"stage variable past the table",
         [](cCond& c) {
             c.m_cKind = 2;
             // Number 1000 lies past both 1000-entry lists; the number still prints, with an empty
             // name.
             c.m_nLeftVarNo = 1000;
             c.m_nValue = 3;
             c.m_cCompare = 9;
         },
         S::kPlayer, "ステージ変数条件 ： 「1000 」 が 3 "},
        {"character variable",
         [](cCond& c) {
             c.m_cKind = 3;
             c.m_nLeftVarNo = 1;
             c.m_nValue = 5;
         },
         S::kSelf, "キャラ変数条件 ： キャラ変数 「1 キャラ変数-1」が 5 である"},
        {"character variable 0 has no name",
         [](cCond& c) {
             c.m_cKind = 3;
             c.m_nValue = 5;
             c.m_cCompare = 5;
         },
         S::kSelf, "キャラ変数条件 ： キャラ変数 「」が 5 より下"},
        {"status HP percent",
         [](cCond& c) {
             c.m_cKind = 4;
             c.m_cLeftItem = 1;
             c.m_nValue = 50;
             // m_cPercent adds % after the constant.
             c.m_cPercent = 1;
             c.m_cCompare = 2;
         },
         S::kSelf, "ステータス条件 ： 自分 の HP が 50% 以上"},
        {"status in a block's list",
         [](cCond& c) {
             c.m_cKind = 4;
             c.m_cLeftItem = 1;
             c.m_nValue = 50;
             c.m_cPercent = 1;
             c.m_cCompare = 2;
         },
         S::kPlayer, "ステータス条件 ： 主人公 の HP が 50% 以上"},
        {"status against another status",
         [](cCond& c) {
             c.m_cKind = 4;
             c.m_cLeftItem = 1;
             // Right type 2 compares against another subject's status. The later rows use type 1
             // for a random range and type 3 for a common variable.
             c.m_cRightType = 2;
             c.m_cRightWho = 1;
             c.m_cRightItem = 1;
             c.m_cCompare = 2;
         },
         S::kSelf, "ステータス条件 ： 自分 の HP が ターゲット1 の HP 以上"},
        {"status against a coordinate",
         [](cCond& c) {
             c.m_cKind = 4;
             c.m_cLeftItem = 6;
             c.m_cLeftCoord = 2;
             c.m_cRightType = 2;
             c.m_cRightWho = 1;
             c.m_cRightItem = 7;
             c.m_cRightCoord = 1;
             c.m_cCompare = 3;
         },
         S::kSelf, "ステータス条件 ： 自分 の X座標 (画面座標) が ターゲット1 の Y座標 (絶対座標) 以下"},
        {"character variable against random",
         [](cCond& c) {
             c.m_cKind = 4;
             // Left who 4 reads as target 4, and left item 0 with a variable number reads as that
             // character variable.
             c.m_cLeftWho = 4;
             c.m_nLeftVarNo = 8;
             c.m_cRightType = 1;
             c.m_nRandMin = -3;
             c.m_nRandMax = 9;
             c.m_cCompare = 4;
         },
         S::kSelf, "ステータス条件 ： ターゲット4 の 「8 キャラ変数-8」 が -3～9 より上"},
        {"system against a character variable",
         [](cCond& c) {
             c.m_cKind = 4;
             // Left who 5 is the system, so no subject is printed, only the system status.
             c.m_cLeftWho = 5;
             c.m_cLeftItem = 4;
             c.m_cRightType = 2;
             c.m_cRightWho = 2;
             c.m_nRightVarNo = 3;
         },
         S::kPlayer, "ステータス条件 ： 残り人数 が ターゲット2 の 「3 キャラ変数-3」 である"},
        {"common variable against the system",
         [](cCond& c) {
             c.m_cKind = 4;
             // Left type 1 is a variable: var type 0 reads the common list, as here with 999, and
             // var type 1 reads the stage list, as the next row does with 1.
             c.m_cLeftType = 1;
             c.m_nLeftVarNo = 999;
             c.m_cRightType = 2;
             c.m_cRightWho = 5;
             c.m_cRightItem = 0;
             c.m_cCompare = 6;
         },
         S::kSelf, "ステータス条件 ： 「999 最後」が 時間 の倍数である"},
        {"stage variable against a common variable",
         [](cCond& c) {
             c.m_cKind = 4;
             c.m_cLeftType = 1;
             c.m_cLeftVarType = 1;
             c.m_nLeftVarNo = 1;
             c.m_cRightType = 3;
             c.m_nRightVarNo = 123;
         },
         S::kSelf, "ステータス条件 ： 「001 扉」が 「123 鍵」 である"},
        {"unknown operand kinds and subjects add nothing",
         [](cCond& c) {
             c.m_cKind = 4;
             c.m_cLeftType = 0;
             // An unknown left type, subject 6 and an unknown right type each print nothing,
             // leaving only the connector and compare text.
             c.m_cLeftWho = 6;
             c.m_cRightType = 4;
         },
         S::kSelf, "ステータス条件 ： である"},
        {"no sheet: no subject",
         [](cCond& c) {
             c.m_cKind = 4;
             // With kNone subjects the subject slot prints empty but the connector after it stays.
             c.m_cLeftItem = 2;
             c.m_nValue = 1;
         },
         S::kNone, "ステータス条件 ：  の SP が 1 である"},
        {"flag giant",
         [](cCond& c) {
             c.m_cKind = 5;
             c.m_cLeftItem = 5;
             // For kind 5 the flag value comes from m_nLeftVarNo; a value past the item's texts,
             // as in the row with 5, prints empty.
             c.m_nLeftVarNo = 2;
         },
         S::kSelf, "ステータス条件2 ： 自分 の 巨大化 が ×4 である"},
        {"flag flying",
         [](cCond& c) {
             c.m_cKind = 5;
             c.m_cLeftWho = 3;
             c.m_cLeftItem = 3;
             c.m_nLeftVarNo = 3;
             c.m_cCompare = 1;
         },
         S::kPlayer, "ステータス条件2 ： ターゲット3 の 飛行 が ON (ブロックに当たると即死) でない"},
        {"system flag",
         [](cCond& c) {
             c.m_cKind = 5;
             c.m_cLeftWho = 5;
             c.m_cLeftItem = 1;
             c.m_nLeftVarNo = 1;
         },
         S::kSelf, "ステータス条件2 ： 縦スクロール が オートスクロール である"},
        {"flag value past its texts",
         [](cCond& c) {
             c.m_cKind = 5;
             c.m_cLeftItem = 1;
             c.m_nLeftVarNo = 5;
         },
         S::kSelf, "ステータス条件2 ： 自分 の 透明 が  である"},
        {"state",
         [](cCond& c) {
             c.m_cKind = 6;
             c.m_cLeftItem = 1;
             c.m_cCompare = 1;
         },
         S::kPlayer, "ステータス条件3 ： 主人公 が 右向き でないなら"},
        {"state on a block",
         [](cCond& c) {
             c.m_cKind = 6;
             c.m_cLeftWho = 2;
             c.m_cLeftItem = 2;
         },
         S::kSelf, "ステータス条件3 ： ターゲット2 が ブロックに乗っている(ブロックキャラも含む) なら"},
        {"distance",
         [](cCond& c) {
             c.m_cKind = 7;
             // Subject 0 reads as the player here even with kSelf subjects, and the default shape
             // and side give their first words.
             c.m_nValue = 10;
         },
         S::kSelf, "距離条件 ： 主人公 が 横 10 以内"},
        {"distance with an offset shows none",
         [](cCond& c) {
             c.m_cKind = 7;
             c.m_cLeftWho = 4;
             c.m_cShape = 6;
             c.m_nValue = 40;
             // m_nRightVarNo carries an offset for this kind, and the text does not show it.
             c.m_nRightVarNo = -15;
             c.m_cCompare = 1;
         },
         S::kPlayer, "距離条件 ： ターゲット4 が 円 40 外"},
    };
    for (const Case& c : cases) {
        cCond cond;
        c.set(cond);
        EXPECT_EQ(Text(cond, c.subjects), c.expected) << c.what;
    }
}

TEST_F(CondTextTest, SubjectsFollowTheSheet) {
    // Block sheets and item sheets use the player as subject unless the item flow flag is set,
    // character sheets use self, and no sheet gives none.
    struct Row {
        int sheet, itemFlow;
        CondSubjects subjects;
        std::vector<std::string> withSystem;
    } rows[] = {
        {kCondSheetBlock, 0, CondSubjects::kPlayer,
         {"主人公", "ターゲット1", "ターゲット2", "ターゲット3", "ターゲット4", "システム"}},
        {kCondSheetChara, 0, CondSubjects::kSelf,
         {"自分", "ターゲット1", "ターゲット2", "ターゲット3", "ターゲット4", "システム"}},
        {kCondSheetItem, 0, CondSubjects::kPlayer,
         {"主人公", "ターゲット1", "ターゲット2", "ターゲット3", "ターゲット4", "システム"}},
        {kCondSheetItem, 1, CondSubjects::kSelf,
         {"自分", "ターゲット1", "ターゲット2", "ターゲット3", "ターゲット4", "システム"}},
        {kCondSheetNone, 0, CondSubjects::kNone, {}},
    };
    for (const Row& r : rows) {
        CondSubjects s = SubjectsOfSheet(r.sheet, r.itemFlow);
        EXPECT_EQ(s, r.subjects) << r.sheet;
        // The list starts with a stale entry to show BuildSubjectList replaces it. A third
        // argument of 1 adds the system entry last and 0 omits it; kNone gives an empty list
        // either way.
        std::vector<std::string> list{"stale"};
        BuildSubjectList(list, s, 1);
        std::vector<std::string> expected;
        for (auto& e : r.withSystem) expected.push_back(platform::Utf8ToCp932(e));
        EXPECT_EQ(list, expected) << r.sheet;
        BuildSubjectList(list, s, 0);
        if (!expected.empty()) expected.pop_back();
        EXPECT_EQ(list, expected) << r.sheet;
    }
}

TEST_F(CondTextTest, VariableNumbersHaveThreeDigits) {
    // Numbers are padded to three digits after the sign, so -5 reads -005, while longer numbers
    // such as 1000 and -32768 print in full.
    EXPECT_EQ(VarNumberText(1), "001");
    EXPECT_EQ(VarNumberText(123), "123");
    EXPECT_EQ(VarNumberText(1000), "1000");
    EXPECT_EQ(VarNumberText(0), "000");
    EXPECT_EQ(VarNumberText(-5), "-005");
    EXPECT_EQ(VarNumberText(-32768), "-32768");
}
