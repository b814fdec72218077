/*
 * Tests the small text and container helpers: number formatting with padding and signs, digit
 * counts, wrapping and clamping, index-checked vector insert and erase, and printf-style
 * formatting cut to a fixed work buffer. Each check compares the helper's output with literal
 * expected values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/dialogs/text_utils.h"

namespace {

TEST(TextUtils, FormatNumberPadsSignsAndBlanks) {
    struct Case {
        int value, width, keepZeros, plus;
        const char* text;
    } cases[] = {
        {7, 3, 1, 0, "007"},     {-7, 3, 1, 0, "-007"},  {1234, 3, 1, 0, "1234"}, {5, 3, 0, 0, "  5"},
        {0, 1, 0, 0, "0"},       {0, 3, 0, 0, "  0"},    {12, 0, 1, 0, "12"},     {12, 4, 1, 1, "+0012"},
        {0, 2, 1, 1, "+00"},     {-305, 5, 0, 1, "-  305"}, {-2147483647 - 1, 0, 1, 0, "-2147483648"},
    };
    for (const auto& c : cases) {
        // Starting from "old" shows that `FormatNumber` replaces the string instead of appending
        // to it.
        std::string s = "old";
        FormatNumber(s, c.value, c.width, c.keepZeros, c.plus);
        EXPECT_EQ(s, c.text) << c.value << " " << c.width;
    }
    std::string s;
    NumToStr(s, 42, 3);
    EXPECT_EQ(s, "042");
    SignedNumToStr(s, static_cast<short>(-32768), 6);
    EXPECT_EQ(s, "-032768");
}

TEST(TextUtils, DigitCountAndWrap) {
    EXPECT_EQ(DigitCount(0), 1);
    EXPECT_EQ(DigitCount(-99), 2);
    // The sign is not counted: -99 has 2 digits, and -32768 as a short has 5.
    EXPECT_EQ(DigitCount(4294967295u), 10);
    EXPECT_EQ(DigitCount(static_cast<short>(-32768)), 5);
    struct Wrap {
        int value, step, lower, upper, result;
    } wraps[] = {{1, -1, 1, 9, 9}, {9, 1, 1, 9, 1}, {4, 2, 1, 9, 6}, {1, 0, 1, 9, 1}, {2, -5, 1, 9, 9}};
    for (const auto& w : wraps) EXPECT_EQ(AddWrap(w.value, w.step, w.lower, w.upper), w.result);
    EXPECT_EQ(Clamp(5, 1, 3), 3);
    EXPECT_EQ(Clamp(-5, 1, 3), 1);
    EXPECT_DOUBLE_EQ(Clamp(1.5, 0.0, 3.0), 1.5);
}

TEST(TextUtils, InsertAndEraseAtEveryPlace) {
    std::vector<int> v;
    VectorInsert(v, 0, 1);  // empty: appended
    VectorInsert(v, 1, 3);  // at the count: appended
    VectorInsert(v, 1, 2);
    VectorInsert(v, 0, 0);
    // An index past the end or below zero appends, so 4 and 5 land at the back.
    VectorInsert(v, 99, 4);
    VectorInsert(v, -1, 5);
    EXPECT_EQ(v, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // Erase returns 0 and changes nothing for an index outside 0..count-1, and returns 1 when it
    // removes an element.
    EXPECT_EQ(VectorErase(v, 6), 0);
    EXPECT_EQ(VectorErase(v, -1), 0);
    EXPECT_EQ(VectorErase(v, 2), 1);
    EXPECT_EQ(v, (std::vector<int>{0, 1, 3, 4, 5}));
    EXPECT_EQ(FillVector(v, 7), 5);
    EXPECT_EQ(v, (std::vector<int>{7, 7, 7, 7, 7}));
}

TEST(TextUtils, FormattingStaysInsideItsBuffer) {
    std::string s = "keep";
    FormatString(s, "%s-%03d", "ab", 5);
    EXPECT_EQ(s, "ab-005");
    AppendFormat(s, "[%d]", 12);
    EXPECT_EQ(s, "ab-005[12]");
    // A result longer than the work buffer is cut to 5119 bytes.
    std::string big(6000, 'x');
    FormatString(s, "%s", big.c_str());
    // Both calls cut their formatted text to 5119 bytes; the appending form adds up to 5119 bytes
    // to what is already there.
    EXPECT_EQ(s.size(), 5119u);
    s = "ab";
    AppendFormat(s, "%s%s", big.c_str(), "tail");
    EXPECT_EQ(s.size(), 2u + 5119u);
    EXPECT_EQ(CStr(std::string()), std::string(""));
}

}  // namespace
