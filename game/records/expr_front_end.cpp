/*
 * Evaluates expression text in two stages. Parse replaces each bracket group and each call of a
 * known function with its decimal value, working inside out by recursion, then passes the flat
 * text to Evaluate. Evaluate splits the text into words, turns each word into a token through
 * MakeToken, and reduces operators by precedence level. Run clears m_bFailed, and Error sets it.
 */
#include "game/records/expr_front_end.h"

#include <iterator>
#include <list>

namespace {

// The text is also cut after each splice, so a substituted number can lengthen it only up to
// kExprTextLimit.
std::string CutText(std::string text) {
    if (text.size() > kExprTextLimit) text.resize(kExprTextLimit);
    return text;
}

// The position of the ")" that closes the "(" at open; npos when the text
// ends first.
std::size_t MatchingClose(const std::string& t, std::size_t open) {
    // In "(a(b)c)" from 0, the ")" at 4 closes the inner bracket, so 6 is returned.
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
std::string Splice(const std::string& t, std::size_t from, std::size_t to, std::int32_t value) {
    // The end position is inclusive, so "x (3) y" with from 2, to 4 and value 3 gives "x 3 y".
    return CutText(t.substr(0, from) + std::to_string(value) + t.substr(to + 1));
}

}  // namespace

void cExprFrontEnd::Error(const char* format, const std::string& arg) {
    m_bFailed = true;
    m_Binding.ShowError(FormatExprMessage(format, arg));
}

int cExprFrontEnd::Run(const std::string& text) {
    m_bFailed = false;
    Parse(text, 0);
    return m_bFailed ? 0 : 1;
}

// The values of a call's non-empty arguments, which start after the "(" at
// open. False when the text ends before the call's ")".
bool cExprFrontEnd::CallArguments(const std::string& t, std::size_t open, int depth, std::vector<std::int32_t>& args,
                                  std::size_t& close) {
    // nest skips commas and ")" inside inner brackets. An empty argument, as in "f(,2)", is
    // skipped rather than counted, so that call has one argument.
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
        if (i > start) args.push_back(Parse(t.substr(start, i - start), depth + 1));
        start = i + 1;
        if (c == ')') {
            close = i;
            return true;
        }
    }
    return false;
}

int cExprFrontEnd::Parse(std::string text, int depth) {
    if (depth > kExprMaxDepth) {
        Error("式の入れ子が深すぎます！");
        return 0;
    }
    std::string t = CutText(std::move(text));
    std::size_t pos = 0;
    std::size_t wordStart = 0;
    while (pos < t.size()) {
        // A space starts a new word, so a "(" directly after a space is a plain group, not a call.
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
            Error("\")\"が見つかりません！");
            return 0;
        }
        // For example, "a + (2 * 3)" becomes "a + 6", and scanning resumes at the number.
        if (pos == wordStart) {
            const int value = Parse(t.substr(pos + 1, close - pos - 1), depth + 1);
            t = Splice(t, wordStart, close, value);
            pos = wordStart;
            continue;
        }
        // A function name is the whole word before the "(".
        const std::string name = t.substr(wordStart, pos - wordStart);
        // A word that is not a known function keeps its "(" in the text, and scanning moves past
        // it.
        if (FindExprWord(ExprFunctionNames, name) < 0) {
            ++pos;
            continue;
        }
        std::vector<std::int32_t> args;
        if (!CallArguments(t, pos, depth, args, close)) {
            Error("関数 %s で\")\"が見つかりません！", name);
            return 0;
        }
        // Every known function becomes m_Binding.Random of its two arguments, so exactly two are
        // required.
        if (args.size() != 2) {
            Error("関数 %s の引数が不正です！", name);
            return 0;
        }
        t = Splice(t, wordStart, close, m_Binding.Random(args[0], args[1]));
        pos = wordStart;
    }
    return Evaluate(t);
}

cExprFrontEnd::WordResult cExprFrontEnd::MakeToken(const std::string& word, int object, cExprToken& t) {
    const int op = FindExprWord(ExprOperators, word);
    if (op >= 0) {
        t.kind = cExprToken::kOperator;
        t.op = op;
        return WordResult::kToken;
    }
    // A missing character ends the pass without a message.
    if (!m_Binding.HasObject(object)) {
        m_bFailed = true;
        return WordResult::kFailed;
    }
    t.object = object;
    // The first character picks the variable family, and the number from the second character on
    // must be in [0, VariableCount).
    for (std::size_t prefix = 0; prefix < ExprVarPrefixes.size(); ++prefix) {
        if (word[0] != ExprVarPrefixes[prefix]) continue;
        const std::int32_t n = LeadingInt(word, 1);
        if (n < 0 || n >= m_Binding.VariableCount(static_cast<int>(prefix))) {
            Error("変数の識別エラー（未定義？）");
            return WordResult::kFailed;
        }
        t.kind = cExprToken::kVariable;
        m_Binding.BindVariable(static_cast<int>(prefix), n, t);
        return WordResult::kToken;
    }
    const int member = FindExprWord(ExprCharaMembers, word);
    if (member >= 0) {
        if (object != kExprSys) {
            t.kind = cExprToken::kMember;
            t.member = member;
            m_Binding.BindMember(member, object, t);
            return WordResult::kToken;
        }
        // "sys" has no character: its coordinates read as the end of the
        // text, its other members are an error.
        if (IsExprCoordMember(member)) return WordResult::kEndsWithZero;
        Error("オブジェクトの設定エラー!");
        return WordResult::kFailed;
    }
    const int sysMember = FindExprWord(ExprSysMembers, word);
    if (sysMember >= 0) {
        t.kind = cExprToken::kSysMember;
        t.member = sysMember;
        m_Binding.BindSysMember(sysMember, t);
        return WordResult::kToken;
    }
    // Without strict constants, any other word becomes the constant LeadingInt gives, unchecked.
    if (m_Binding.StrictConstants() && !IsExprNumber(word)) {
        Error("定数 \"%s\" が認識できません！", word);
        return WordResult::kFailed;
    }
    t.kind = cExprToken::kConstant;
    t.value = LeadingInt(word);
    return WordResult::kToken;
}

int cExprFrontEnd::Evaluate(const std::string& text) {
    m_Binding.BeginPass();
    std::list<cExprToken> tokens;
    std::string word;
    // An object named before "." applies to the next word only and then resets to kExprMy.
    int object = kExprMy;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : '\0';
        if (c != ' ' && c != '\0') {
            if (c != '.') {
                word += c;
                continue;
            }
            const int found = FindExprWord(ExprObjectNames, word);
            if (found < 0) {
                Error("オブジェクト \"%s.\" が認識できません！", word);
                return 0;
            }
            object = found;
            word.clear();
            continue;
        }
        if (!word.empty()) {
            cExprToken& t = tokens.emplace_back();
            // This also ends the pass for kEndsWithZero, which shows no message and leaves
            // m_bFailed unset.
            if (MakeToken(word, object, t) != WordResult::kToken) return 0;
            word.clear();
            object = kExprMy;
        }
        if (c == '\0') break;
    }

    // With no operators, a lone 5 gives 5, and an empty text gives 0.
    std::int32_t result = tokens.empty() ? 0 : tokens.back().value;
    const bool keepRight = m_Binding.KeepsRightOperand();
    // Levels 0 to 2 are reduced in turn, each from left to right, so lower ExprPrecedence values
    // bind first.
    for (int level = 0; level <= 2; ++level) {
        // Operators before the last reduction's result are of other levels.
        auto from = tokens.begin();
        for (;;) {
            auto it = from;
            while (it != tokens.end() && !(it->kind == cExprToken::kOperator && ExprPrecedence[it->op] == level)) ++it;
            if (it == tokens.end()) break;
            // Operands must stand on both sides of every operator.
            if (it == tokens.begin() || std::next(it) == tokens.end() ||
                std::prev(it)->kind == cExprToken::kOperator || std::next(it)->kind == cExprToken::kOperator) {
                Error(m_Binding.OperatorMisuseFormat(), ExprOperators[it->op]);
                return 0;
            }
            const auto left = std::prev(it);
            const auto right = std::next(it);
            // The operands are widened to 64 bits so the result is exact before ExprWrap brings it
            // back to 32 bits.
            const std::int64_t a = left->value;
            const std::int64_t b = right->value;
            switch (it->op) {
            case kExprAdd: result = ExprWrap(a + b); break;
            case kExprSub: result = ExprWrap(a - b); break;
            case kExprMul: result = ExprWrap(a * b); break;
            case kExprDiv:
            case kExprMod:
                // If the binding does not divide, / and % give 0 with no error, even for a zero
                // divisor.
                if (!m_Binding.Divides()) {
                    result = 0;
                    break;
                }
                if (b == 0) {
                    Error("0除算が行われました！(%s)", text);
                    return 0;
                }
                result = ExprWrap(it->op == kExprDiv ? a / b : a % b);
                break;
            default:
                // Any other operator assigns, and a left operand with a negative slot cannot take
                // the assignment.
                if (left->slot < 0) {
                    Error("代入先が不正です！");
                    return 0;
                }
                result = m_Binding.Assign(*left, right->value);
                break;
            }
            cExprToken constant;
            constant.value = result;
            // With keepRight, the new constant goes before the kept right operand, so "1 + 2 + 3"
            // gives 3 and then 2 + 3 = 5. Otherwise all three tokens are replaced by the constant,
            // giving 3 and then 6.
            if (keepRight) {
                tokens.erase(left, right);
                from = tokens.insert(right, constant);
            } else {
                from = tokens.insert(tokens.erase(left, std::next(right)), constant);
            }
        }
    }
    return result;
}
