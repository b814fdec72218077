// The editor's check of a code line against the game running it: whenever
// the game shows an error for a text, the check fails. Only a division by a
// zero the game meets while running is left to the game: the check does not
// divide.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/model/expr_checker.h"
#include "game/world/expression.h"
#include "status_fixture.h"

namespace {

std::vector<std::string> boxes;

bool CaptureBox(const char* text, const char*, UINT, int* result) {
    boxes.emplace_back(text);
    *result = IDOK;
    return true;
}

struct AgreementCase {
    std::string text;
    int gameResult;
    std::string gameBox;  // the game's first box; "" for none
    int checked;          // ExprChecker's result
    bool runtime = false; // the game's error depends on values met while running
};

class ExprCheckerAgreement : public StatusFixture {
protected:
    void SetUp() override {
        StatusFixture::SetUp();
        boxes.clear();
        engine::SetFullscreenBoxRouter(CaptureBox);
    }
    void TearDown() override {
        engine::SetFullscreenBoxRouter(nullptr);
        StatusFixture::TearDown();
    }
};

const std::string kOperator = "演算子のエラー（未定義？）";
const std::string kTarget = "代入先が不正です！";
const std::string kNoClose = "\")\"が見つかりません！";
const std::string kVariable = "変数の識別エラー（未定義？）";

}  // namespace

TEST_F(ExprCheckerAgreement, TheCheckFailsWheneverTheGameShowsAnError) {
    const std::string deep = std::string(101, '(') + "1" + std::string(101, ')');
    const AgreementCase cases[] = {
        {"hp = hp + 10", 1, "", 1},
        {"sys.time = tg1.v3", 1, "", 1},
        {"C5 = rand(0,5)", 1, "", 1},
        {"", 1, "", 1},
        {"C1=5", 1, "", 1},
        {"Score = 5", 1, "", 1},
        {"C1 = 2147483647 + 1", 1, "", 1},
        {"C1 = 99999999999 * 99999999999", 1, "", 1},
        {"C1 = sys.x_abs", 1, "", 1},
        {"S999 = C1000", 1, "", 1},
        {"C1 = " + std::string(100, '(') + "1" + std::string(100, ')'), 1, "", 1},
        // The target slot 2 is empty: the game stops without a box.
        {"tg2.hp = 1", 0, "", 1},
        // The check is stricter than the game here.
        {"hp=5", 1, "", 0},
        {"C1 = +5x", 1, "", 0},
        {"rand (1,2)", 1, "", 0},
        {"(abc) + (xyz)", 1, "", 0},
        {"C1 = 2 *(3 + 4)", 1, "", 0},
        {"C1 = foo(3)", 1, "", 0},
        // Errors the game always hits.
        {"5 = 3", 0, kTarget, 0},
        {"C1 = C2 = 5", 0, kTarget, 0},
        {"(5 = 1) + 2", 0, kTarget, 0},
        {"hp +", 0, kOperator, 0},
        {"+ 5", 0, kOperator, 0},
        {"- 5", 0, kOperator, 0},
        {"1 + * 2", 0, kOperator, 0},
        {"C1 = = 2", 0, kOperator, 0},
        {"rand(1)", 0, "関数 rand の引数が不正です！", 0},
        {"C1 = rand(1,2,3)", 0, "関数 rand の引数が不正です！", 0},
        {"(1 + 2", 0, kNoClose, 0},
        {"rand(1,2", 0, kNoClose, 0},
        {"foo.hp = 1", 0, "オブジェクト \"foo.\" が認識できません！", 0},
        {"hp = 7 tg1 = 3.5", 0, "オブジェクト \"3.\" が認識できません！", 0},
        {"sys.hp = 5", 0, "オブジェクトの設定エラー!", 0},
        {"C1 = sys.mark", 0, "オブジェクトの設定エラー!", 0},
        {"S1000 = 1", 0, kVariable, 0},
        {"C1001 = 1", 0, kVariable, 0},
        {"C-1 = 1", 0, kVariable, 0},
        {deep, 0, "式の入れ子が深すぎます！", 0},
        // Division by zero: the value is the game's to meet.
        {"C1 = 10 / 0", 0, "0除算が行われました！(C1 = 10 / 0)", 1, true},
        {"C1 = 10 % C2", 0, "0除算が行われました！(C1 = 10 % C2)", 1, true},
    };
    for (const AgreementCase& c : cases) {
        TearDown();
        SetUp();
        SCOPED_TRACE(c.text.substr(0, 40));
        EXPECT_EQ(RunExpression(c.text, me), c.gameResult);
        const std::vector<std::string> gameBoxes = boxes;
        EXPECT_EQ(gameBoxes.empty() ? std::string() : gameBoxes[0], c.gameBox);

        boxes.clear();
        EXPECT_EQ(ExprChecker(c.text), c.checked);
        EXPECT_EQ(boxes.empty(), c.checked == 1);
        if (!gameBoxes.empty() && !c.runtime) {
            EXPECT_EQ(c.checked, 0) << "the game shows " << gameBoxes[0];
        }
    }
}
