/*
 * Drives cExprFrontEnd with a binding that records each callback as a string, then compares the
 * returned value, the failure state and the call log for a set of expression texts. Parse returns
 * the value and leaves Failed() set on error; ClearError resets it before Run, which returns 1 or
 * 0 for the same text. A second test covers LeadingInt, IsExprNumber, ExprWrap and message
 * formatting.
 */
#include "game/records/expr_front_end.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A binding that writes down what the front end asked of it: every variable
// and member has its own storage slot, and random draws answer from a list.
class RecordingBinding : public cExprBinding {
public:
    void ShowError(const std::string& message) override { calls.push_back("error " + message); }
    // Always answers with draw, whatever the range, so the test fixes the result.
    std::int32_t Random(std::int32_t a, std::int32_t b) override {
        calls.push_back("rand " + std::to_string(a) + " " + std::to_string(b));
        return draw;
    }
    void BeginPass() override { calls.push_back("pass"); }
    // Every object but tg4 exists, which lets one case end a pass on a missing object.
    bool HasObject(int object) override { return object != kExprTg4; }
    // Prefix 0 allows five variables and others two, so C5 and S2 are out of range below.
    std::int32_t VariableCount(int prefix) override { return prefix == 0 ? 5 : 2; }
    void BindVariable(int prefix, std::int32_t number, cExprToken& t) override {
        calls.push_back("var " + std::to_string(prefix) + " " + std::to_string(number));
        t.slot = 7;
        t.value = 10;
    }
    void BindMember(int member, int object, cExprToken& t) override {
        calls.push_back("member " + std::to_string(member) + " " + std::to_string(object));
        t.slot = 8;
        t.value = 20;
    }
    void BindSysMember(int member, cExprToken& t) override {
        calls.push_back("sys " + std::to_string(member));
        t.slot = 9;
        t.value = 30;
    }
    // Returns one more than the assigned value, so 42 assigned gives 43 and shows the assignment's
    // result was returned.
    std::int32_t Assign(const cExprToken& left, std::int32_t value) override {
        calls.push_back("assign " + std::to_string(left.slot) + " " + std::to_string(value));
        return value + 1;
    }
    const char* OperatorMisuseFormat() const override { return "op %s"; }
    bool KeepsRightOperand() const override { return false; }

    std::int32_t draw = 0;
    std::vector<std::string> calls;
};

}  // namespace

TEST(ExprFrontEnd, AsksTheBindingInTextOrder) {
    struct Case {
        const char* text;
        int result, value;
        std::vector<std::string> calls;
    };
    // C3 = rand(4,-9) assigns the draw 42 and returns 43; tg2.v2 + time adds member value 20 and
    // system value 30, assigning 50 and returning 51; C4 * 2 is 10 * 2, assigning 20 and returning
    // 21. hp = 1 = 2 performs the first assignment and then fails.
    const Case cases[] = {
        // Each argument is a text of its own.
        {"C3 = rand(4,-9)", 1, 43, {"pass", "pass", "rand 4 -9", "pass", "var 0 3", "assign 7 42"}},
        {"S1 = tg2.v2 + time", 1, 51, {"pass", "var 1 1", "member 1 3", "sys 0", "assign 7 50"}},
        {"my.hp = (C4 * 2)", 1, 21, {"pass", "var 0 4", "pass", "member 8 0", "assign 8 20"}},
        {"hp = 1 = 2", 0, 0, {"pass", "member 8 0", "assign 8 1", "error 代入先が不正です！"}},
        {"C5 = 1", 0, 0, {"pass", "error 変数の識別エラー（未定義？）"}},
        {"S2", 0, 0, {"pass", "error 変数の識別エラー（未定義？）"}},
        // A missing object ends the pass without a message.
        {"C1 = tg4.hp", 0, 0, {"pass", "var 0 1"}},
        {"sys.x_scr + 1", 1, 0, {"pass"}},
        {"sys.sp", 0, 0, {"pass", "error オブジェクトの設定エラー!"}},
        {"1 + = 2", 0, 0, {"pass", "error op +"}},
    };
    for (const Case& c : cases) {
        RecordingBinding binding;
        binding.draw = 42;
        cExprFrontEnd front(binding);
        EXPECT_EQ(front.Parse(c.text), c.value) << c.text;
        EXPECT_EQ(front.Failed(), c.result == 0) << c.text;
        EXPECT_EQ(binding.calls, c.calls) << c.text;
        front.ClearError();
        // Calls are cleared before Run, but only its return value is checked.
        binding.calls.clear();
        EXPECT_EQ(front.Run(c.text), c.result) << c.text;
    }
}

TEST(ExprFrontEnd, NumbersAndMessages) {
    EXPECT_EQ(LeadingInt("123abc"), 123);
    // Values past the 32-bit range clamp to its ends; the minimum is written as -2147483647 - 1
    // because the literal 2147483648 is not an int.
    EXPECT_EQ(LeadingInt("-2147483649"), -2147483647 - 1);
    EXPECT_EQ(LeadingInt("+99999999999999999999"), 2147483647);
    // The second argument is the start offset, skipping the C.
    EXPECT_EQ(LeadingInt("C-12", 1), -12);
    EXPECT_EQ(LeadingInt("x1"), 0);
    EXPECT_TRUE(IsExprNumber("-0"));
    EXPECT_TRUE(IsExprNumber("+12"));
    // A sign counts only at the start, and an empty text is no number.
    EXPECT_FALSE(IsExprNumber("1-2"));
    EXPECT_FALSE(IsExprNumber(""));
    EXPECT_EQ(ExprWrap(std::int64_t{2147483647} + 1), -2147483647 - 1);
    EXPECT_EQ(FormatExprMessage("a %s b", "xyz"), "a xyz b");
    // 1,022 bytes then a three-byte character: the whole character goes.
    const std::string cut = FormatExprMessage("%s", std::string(1022, 'x') + "\x82\xa0");
    EXPECT_EQ(cut, std::string(1022, 'x'));
}
