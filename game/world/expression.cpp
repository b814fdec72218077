#include "game/world/expression.h"

#include <cstdio>
#include <limits>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/world/chara.h"
#include "platform/sys/text.h"

int ExprErrorFlag = 0;

const std::array<const char*, 1> ExprFunctionNames = {"rand"};

namespace {

std::string CutText(std::string text) {
    if (text.size() > kExprTextLimit) text.resize(kExprTextLimit);
    return text;
}

// The position of the ")" that closes the "(" at open; npos when the text
// ends first.
std::size_t MatchingClose(const std::string& t, std::size_t open) {
    int depth = 0;
    for (std::size_t i = open + 1; i < t.size(); ++i) {
        if (t[i] == '(') ++depth;
        if (t[i] == ')') {
            if (depth == 0) return i;
            --depth;
        }
    }
    return std::string::npos;
}

// The text with [from, to] replaced by the value in decimal.
std::string Splice(const std::string& t, std::size_t from, std::size_t to, int value) {
    return CutText(t.substr(0, from) + std::to_string(value) + t.substr(to + 1));
}

bool IsFunction(const std::string& name) {
    for (const char* f : ExprFunctionNames)
        if (name == f) return true;
    return false;
}

int Parse(std::string text, cCharaBase& chara, int depth);

// The values of a call's non-empty arguments, which start after the "(" at
// open. False when the text ends before the call's ")".
bool CallArguments(const std::string& t, std::size_t open, cCharaBase& chara, int depth, std::vector<int>& args,
                   std::size_t& close) {
    int nest = 0;
    std::size_t start = open + 1;
    for (std::size_t i = open + 1; i < t.size(); ++i) {
        const char c = t[i];
        if (c == '(') ++nest;
        if (nest > 0) {
            if (c == ')') --nest;
            continue;
        }
        if (c != ',' && c != ')') continue;
        if (i > start) args.push_back(Parse(t.substr(start, i - start), chara, depth + 1));
        start = i + 1;
        if (c == ')') {
            close = i;
            return true;
        }
    }
    return false;
}

int Parse(std::string text, cCharaBase& chara, int depth) {
    if (depth > kExprMaxDepth) {
        ShowExprError("式の入れ子が深すぎます！");
        return 0;
    }
    std::string t = CutText(std::move(text));
    std::size_t pos = 0;
    std::size_t wordStart = 0;
    while (pos < t.size()) {
        if (t[pos] == ' ') {
            wordStart = ++pos;
            continue;
        }
        if (t[pos] != '(') {
            ++pos;
            continue;
        }
        std::size_t close = MatchingClose(t, pos);
        if (close == std::string::npos) {
            ShowExprError("\")\"が見つかりません！");
            return 0;
        }
        if (pos == wordStart) {
            const int value = Parse(t.substr(pos + 1, close - pos - 1), chara, depth + 1);
            t = Splice(t, wordStart, close, value);
            pos = wordStart;
            continue;
        }
        const std::string name = t.substr(wordStart, pos - wordStart);
        if (!IsFunction(name)) {
            ++pos;
            continue;
        }
        std::vector<int> args;
        if (!CallArguments(t, pos, chara, depth, args, close)) {
            ShowExprError("関数 %s で\")\"が見つかりません！", name);
            return 0;
        }
        if (args.size() != 2) {
            ShowExprError("関数 %s の引数が不正です！", name);
            return 0;
        }
        t = Splice(t, wordStart, close, GetRandom(args[0], args[1]));
        pos = wordStart;
    }
    return EvaluateExpression(t, chara);
}

}  // namespace

void ShowExprError(const char* format, const std::string& arg) {
    ExprErrorFlag = 1;
    char buffer[kExprMessageLimit + 1];
    std::snprintf(buffer, sizeof buffer, format, platform::Cp932ToUtf8(arg).c_str());
    // A cut message ends on a whole character.
    std::size_t n = std::char_traits<char>::length(buffer);
    if (n == kExprMessageLimit) {
        std::size_t start = n;
        while (start > 0 && (static_cast<unsigned char>(buffer[start - 1]) & 0xC0) == 0x80) --start;
        if (start > 0) {
            const unsigned char lead = static_cast<unsigned char>(buffer[start - 1]);
            const std::size_t len = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (start - 1 + len > n) buffer[start - 1] = '\0';
        }
    }
    ErrBoxF("%s", buffer);
}

std::int32_t LeadingInt(const std::string& word, std::size_t from) {
    std::size_t i = from;
    bool negative = false;
    if (i < word.size() && (word[i] == '+' || word[i] == '-')) negative = word[i++] == '-';
    std::int64_t v = 0;
    for (; i < word.size() && word[i] >= '0' && word[i] <= '9'; ++i) {
        v = v * 10 + (word[i] - '0');
        if (v > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) v = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    }
    if (negative) v = -v;
    if (v > std::numeric_limits<std::int32_t>::max()) v = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(v);
}

int ParseExpression(const std::string& text, cCharaBase& chara) { return Parse(text, chara, 0); }

int RunExpression(const std::string& text, cCharaBase& chara) {
    ExprErrorFlag = 0;
    const std::int32_t hp = chara.m_nHp;
    const std::int32_t sp = chara.m_nSp;
    const std::int32_t maxHp = chara.m_Chara.m_nHP;
    const std::int32_t maxSp = chara.m_Chara.m_nSP;
    ParseExpression(text, chara);
    if (ExprErrorFlag) return 0;
    if (chara.m_nHp != hp && chara.m_Chara.m_nHP == maxHp)
        chara.StartHpGauge(static_cast<std::int32_t>(std::int64_t{chara.m_nHp} - hp));
    if (chara.m_nSp != sp && chara.m_Chara.m_nSP == maxSp)
        chara.StartSpGauge(static_cast<std::int32_t>(std::int64_t{chara.m_nSp} - sp));
    return 1;
}
