/*
 * Defines the keyword tables of the code language and three text helpers: a decimal reader that
 * clamps to int32, a whole-word number test, and a message formatter. The formatter converts its
 * argument from code page 932 to UTF-8 and never ends a message in the middle of a character.
 */
#include "game/records/expr_language.h"

#include <cstdio>
#include <limits>

#include "platform/sys/text.h"

const std::array<const char*, 1> ExprFunctionNames = {"rand"};
const std::array<const char*, 6> ExprOperators = {"=", "+", "-", "*", "/", "%"};
// Runs parallel to ExprOperators by index: "*", "/" and "%" reduce in pass 0, "+" and "-" in pass
// 1, and "=" last in pass 2.
const std::array<int, 6> ExprPrecedence = {2, 1, 1, 0, 0, 0};
const std::array<const char*, 8> ExprObjectNames = {"my", "tg", "tg1", "tg2", "tg3", "tg4", "pl", "sys"};
const std::array<char, 2> ExprVarPrefixes = {'C', 'S'};
const std::array<const char*, 28> ExprCharaMembers = {
    "v1",    "v2",    "v3",    "v4",    "v5", "v6",   "v7",    "v8",    "hp",    "sp",
    "mhp",   "msp",   "cid",   "x_rel", "x_abs", "x_scr", "y_rel", "y_abs", "y_scr", "z",
    "mark",  "sight", "power", "imp",   "def",  "impd", "stop",  "getsc"};
const std::array<const char*, 5> ExprSysMembers = {"time", "scrlx", "scrly", "score", "life"};

// Accumulates in int64 and caps the magnitude at kMax + 1, so a long run of digits cannot
// overflow. After the sign is applied, only the positive side is clamped: "99999999999" gives
// 2147483647, while "-99999999999" becomes -2147483648 and is kept. A word with no digits after
// the optional sign gives 0.
std::int32_t LeadingInt(const std::string& word, std::size_t from) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    std::size_t i = from;
    bool negative = false;
    if (i < word.size() && (word[i] == '+' || word[i] == '-')) negative = word[i++] == '-';
    std::int64_t v = 0;
    for (; i < word.size() && word[i] >= '0' && word[i] <= '9'; ++i) {
        v = v * 10 + (word[i] - '0');
        if (v > kMax + 1) v = kMax + 1;
    }
    if (negative) v = -v;
    if (v > kMax) v = kMax;
    return static_cast<std::int32_t>(v);
}

// A sign is accepted only at index 0, so "1-2" fails, and an empty word fails through the final
// test.
bool IsExprNumber(const std::string& word) {
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        if (c >= '0' && c <= '9') continue;
        if (i == 0 && (c == '-' || c == '+')) continue;
        return false;
    }
    return !word.empty();
}

std::string FormatExprMessage(const char* format, const std::string& arg) {
    // One byte more than the limit, so snprintf writes at most kExprMessageLimit characters plus
    // the terminating NUL.
    char buffer[kExprMessageLimit + 1];
    std::snprintf(buffer, sizeof buffer, format, platform::Cp932ToUtf8(arg).c_str());
    // A cut message ends on a whole character.
    std::size_t n = std::char_traits<char>::length(buffer);
    // Output of exactly the limit length may have been cut. The loop walks back over continuation
    // bytes (10xxxxxx) to a lead byte and gets the sequence length from the lead's top bits. If
    // that sequence runs past n, it is dropped. Example: a 3-byte lead at 1021 followed by one
    // continuation byte at 1022 gives 1021 + 3 = 1024 > 1023, so n becomes 1021.
    if (n == kExprMessageLimit) {
        std::size_t start = n;
        while (start > 0 && (static_cast<unsigned char>(buffer[start - 1]) & 0xC0) == 0x80) --start;
        if (start > 0) {
            const unsigned char lead = static_cast<unsigned char>(buffer[start - 1]);
            const std::size_t len = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (start - 1 + len > n) n = start - 1;
        }
    }
    return std::string(buffer, n);
}
