// The second pass of the code language: words to tokens, then the operator
// levels "*" "/" "%", "+" "-" and "=".
#include <iterator>
#include <list>

#include "engine/core/checked_access.h"
#include "game/state/game_objects.h"
#include "game/state/save_data.h"
#include "game/world/chara.h"
#include "game/world/expression.h"
#include "game/world/world_stage.h"

// Each index is the operator code, with = as 0, so Level places assignment at the last level.
const std::array<const char*, 6> ExprOperators = {"=", "+", "-", "*", "/", "%"};
// Each index is an object code; tg and tg1 both resolve to target slot 0.
const std::array<const char*, 8> ExprObjectNames = {"my", "tg", "tg1", "tg2", "tg3", "tg4", "pl", "sys"};
// A word starting with 'C' names a common variable and one starting with 'S' a stage variable,
// both followed by the number.
const std::array<char, 2> ExprVarPrefixes = {'C', 'S'};
// Each index is a member code: 0 to 7 are v1 to v8, 8 to 11 are hp, sp, mhp and msp, 12 is cid, 13
// to 18 are the x then y coordinates in rel, abs, scr order, and codes from 19 are statuses mapped
// through kMemberStatus.
const std::array<const char*, 28> ExprCharaMembers = {
    "v1",    "v2",    "v3",    "v4",    "v5", "v6",   "v7",    "v8",    "hp",    "sp",
    "mhp",   "msp",   "cid",   "x_rel", "x_abs", "x_scr", "y_rel", "y_abs", "y_scr", "z",
    "mark",  "sight", "power", "imp",   "def",  "impd", "stop",  "getsc"};
const std::array<const char*, 5> ExprSysMembers = {"time", "scrlx", "scrly", "score", "life"};

namespace {

enum : int { kOpAssign = 0, kOpAdd, kOpSub, kOpMul, kOpDiv, kOpMod };
enum : int { kObjMy = 0, kObjTg = 1, kObjTg1 = 2, kObjTg4 = 5, kObjPl = 6, kObjSys = 7 };
enum : int {
    kMemberV8 = 7,
    kMemberHp = 8,
    kMemberSp = 9,
    kMemberMhp = 10,
    kMemberMsp = 11,
    kMemberCid = 12,
    kMemberXRel = 13,
    kMemberXScr = 15,
    kMemberYRel = 16,
    kMemberYScr = 18,
    kMemberSight = 21,
};

// A linear search that returns the first index whose entry equals word, or -1 when none does.
template <class Table>
int Find(const Table& table, const std::string& word) {
    for (std::size_t i = 0; i < table.size(); ++i)
        if (word == table[i]) return static_cast<int>(i);
    return -1;
}

bool IsCoordMember(int m) { return m >= kMemberXRel && m <= kMemberYScr; }

// The statuses behind the members from "cid" on, in member order; -1 for
// the coordinates.
constexpr int kMemberStatus[] = {kStatusCharaId, -1, -1, -1, -1, -1, -1, kStatusZ, kStatusMark, kStatusSight,
                                 kStatusBodyPower, kStatusBodyImpact, kStatusDefence, kStatusImpactResist,
                                 kStatusStopping, kStatusScore};

// Works like the binding's member case, but the token holds the target itself. For a coordinate,
// the target points at the token's own coord, which stays valid because std::list nodes do not
// move.
void FillMember(cExprToken& t, int member, cCharaBase& obj, cCharaBase& acting) {
    t.kind = cExprToken::kMember;
    t.member = member;
    t.object = &obj;
    cEdChara& e = obj.m_Chara;
    if (member <= kMemberV8) {
        t.target = cStatusField(&VectorAt(obj.m_anVar, member + 1), -kValueLimit, kValueLimit);
    } else if (member == kMemberHp) {
        t.target = cStatusField(&obj.m_nHp, 0, e.m_nHP);
    } else if (member == kMemberSp) {
        t.target = cStatusField(&obj.m_nSp, 0, e.m_nSP);
    } else if (member == kMemberMhp) {
        t.target = cStatusField(&e.m_nHP, 1, kValueLimit);
    } else if (member == kMemberMsp) {
        t.target = cStatusField(&e.m_nSP, 1, kValueLimit);
    } else if (IsCoordMember(member)) {
        if (member <= kMemberXScr) GetCoordX(t.coord, &obj, member - kMemberXRel, &acting);
        else GetCoordY(t.coord, &obj, member - kMemberYRel, 0, &acting);
        t.target = cStatusField(&t.coord, -kCoordLimit, kCoordLimit);
    } else {
        t.target = CharaStatusField(obj, kMemberStatus[member - kMemberCid], 0);
    }
    t.value = t.target.Get();
}

// The lives case fills the target with clamped ranges but reports LivesAsValue, returning before
// the generic read.
void FillSysMember(cExprToken& t, int member) {
    t.kind = cExprToken::kSysMember;
    t.sysMember = member;
    cWorldStage& stage = StatusStage();
    switch (member) {
    case kSysTime: t.target = cStatusField(&stage.m_nTime, 0, 999); break;
    case kSysScrollX: t.target = cStatusField(&stage.m_nAutoScrollSpeedX, -480, 480); break;
    case kSysScrollY: t.target = cStatusField(&stage.m_nAutoScrollSpeedY, -480, 480); break;
    case kSysScore: t.target = cStatusField(&SaveData.m_nScore, 0, kValueLimit); break;
    default:
        // Unlimited lives keep their value whatever is assigned.
        if (SaveData.m_nLives == kInfiniteLives) t.target = cStatusField(&SaveData.m_nLives, kInfiniteLives, kInfiniteLives);
        else t.target = cStatusField(&SaveData.m_nLives, 0, 99);
        t.value = LivesAsValue();
        return;
    }
    t.value = t.target.Get();
}

// How a word ended the evaluation.
enum class WordResult { kToken, kFailed, kEndsWithZero };

// Tries the word in this order: operator, then object resolution, then a C or S variable, a
// character member, a system member, and finally a constant. The object is resolved even for
// constants and system members, so for example "tg.5" with an empty slot ends the evaluation.
WordResult MakeToken(const std::string& word, int object, cCharaBase& acting, cExprToken& t) {
    const int op = Find(ExprOperators, word);
    if (op >= 0) {
        t.kind = cExprToken::kOperator;
        t.op = op;
        return WordResult::kToken;
    }
    cCharaBase* obj = nullptr;
    if (object == kObjMy) obj = &acting;
    else if (object == kObjTg) obj = acting.Target(0);
    else if (object >= kObjTg1 && object <= kObjTg4) obj = acting.Target(static_cast<std::size_t>(object - kObjTg1));
    else if (object == kObjPl) obj = StatusStage().Player();
    else if (object != kObjSys) {
        ShowExprError("オブジェクトの設定エラー!");
        return WordResult::kFailed;
    }
    // An empty target slot, or no player, ends the evaluation silently.
    if (!obj && object != kObjSys) {
        // No message is shown; only the error flag is set.
        ExprErrorFlag = 1;
        return WordResult::kFailed;
    }
    if (word[0] == ExprVarPrefixes[0] || word[0] == ExprVarPrefixes[1]) {
        std::vector<std::int32_t>& list = word[0] == ExprVarPrefixes[0] ? SaveData.m_vCommon : StatusStage().m_vStageVars;
        // The number is read from position 1, so "C3" is common variable 3. A negative number or
        // one past the list's end shows an error.
        const std::int32_t n = LeadingInt(word, 1);
        if (n < 0 || static_cast<std::size_t>(n) >= list.size()) {
            ShowExprError("変数の識別エラー（未定義？）");
            return WordResult::kFailed;
        }
        t.kind = cExprToken::kVariable;
        t.target = cStatusField(&list[static_cast<std::size_t>(n)], -kValueLimit, kValueLimit);
        t.value = t.target.Get();
        return WordResult::kToken;
    }
    const int member = Find(ExprCharaMembers, word);
    if (member >= 0) {
        if (obj) {
            FillMember(t, member, *obj, acting);
            return WordResult::kToken;
        }
        // "sys" has no character: its coordinates read as the end of the
        // text, its other members are an error.
        if (IsCoordMember(member)) return WordResult::kEndsWithZero;
        ShowExprError("オブジェクトの設定エラー!");
        return WordResult::kFailed;
    }
    const int sysMember = Find(ExprSysMembers, word);
    if (sysMember >= 0) {
        FillSysMember(t, sysMember);
        return WordResult::kToken;
    }
    t.kind = cExprToken::kConstant;
    // Any word not recognised above becomes a constant valued LeadingInt(word).
    t.value = LeadingInt(word);
    return WordResult::kToken;
}

// Gives the precedence levels: * / % are level 0, + - level 1, and = level 2. Lower levels are
// reduced first.
int Level(int op) { return op >= kOpMul ? 0 : op >= kOpAdd ? 1 : 2; }

// Two's-complement result of + - * and the quotient or remainder.
std::int32_t Wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

// Mirrors cWorldExprBinding::AfterAssignment, reading the member and object from the token instead
// of a slot.
void AfterAssignment(const cExprToken& left, cCharaBase& acting) {
    if (left.kind == cExprToken::kSysMember) {
        cWorldStage& stage = StatusStage();
        if (left.sysMember == kSysScrollX)
            stage.m_ScrollX.SetAutoScroll(stage.m_bAutoScrollX, stage.m_nAutoScrollSpeedX, StageSubStepFactor());
        if (left.sysMember == kSysScrollY)
            stage.m_ScrollY.SetAutoScroll(stage.m_bAutoScrollY, stage.m_nAutoScrollSpeedY, StageSubStepFactor());
        return;
    }
    if (left.kind != cExprToken::kMember || !left.object) return;
    cCharaBase& c = *left.object;
    switch (left.member) {
    case kMemberHp:
        if (&c != &acting && c.m_nHp <= 0) StatusStage().m_bPendingDeath = 1;
        break;
    case kMemberMhp:
        if (c.m_nHp < 0) c.m_nHp = 0;
        if (c.m_nHp > c.m_Chara.m_nHP) c.m_nHp = c.m_Chara.m_nHP;
        break;
    case kMemberMsp: ClampValue(c.m_nSp, 0, c.m_Chara.m_nSP); break;
    case kMemberSight:
        if (c.m_nControlledBy == 0) ApplySightRange(c);
        break;
    default:
        if (!IsCoordMember(left.member)) break;
        if (left.member <= kMemberXScr) WarpToX(left.coord, &c, left.member - kMemberXRel);
        else WarpToY(left.coord, &c, left.member - kMemberYRel, SystemData.m_bCompat890b ? 0 : 2);
        break;
    }
}

}  // namespace

// Words are split on spaces, and the end of the text acts as a final separator (i == size). A word
// ending in '.' sets the object for the next word only; after each token the object returns to my.
int EvaluateExpression(const std::string& text, cCharaBase& chara) {
    std::list<cExprToken> tokens;
    std::string word;
    int object = kObjMy;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : '\0';
        if (c != ' ' && c != '\0') {
            if (c != '.') {
                word += c;
                continue;
            }
            const int found = Find(ExprObjectNames, word);
            if (found < 0) {
                ShowExprError("オブジェクト \"%s.\" が認識できません！", word);
                return 0;
            }
            object = found;
            word.clear();
            continue;
        }
        if (!word.empty()) {
            cExprToken& t = tokens.emplace_back();
            const WordResult r = MakeToken(word, object, chara, t);
            if (r == WordResult::kFailed) return 0;
            // A coordinate of sys ends the evaluation with 0, like a failure but without a
            // message.
            if (r == WordResult::kEndsWithZero) return 0;
            word.clear();
            object = kObjMy;
        }
        if (c == '\0') break;
    }

    // A text without operators yields its last token's value. For example, "5 7" gives 7.
    std::int32_t result = tokens.empty() ? 0 : tokens.back().value;
    // Each pass reduces the leftmost operator of the current level, so operators of one level
    // associate left to right. For example, "10 - 3 - 2" gives (10 - 3) - 2 = 5.
    for (int level = 0; level <= 2; ++level) {
        for (;;) {
            auto it = tokens.begin();
            while (it != tokens.end() && !(it->kind == cExprToken::kOperator && Level(it->op) == level)) ++it;
            if (it == tokens.end()) break;
            // Operands must stand on both sides of every operator.
            if (it == tokens.begin() || std::next(it) == tokens.end() ||
                std::prev(it)->kind == cExprToken::kOperator || std::next(it)->kind == cExprToken::kOperator) {
                ShowExprError("演算子のエラー（未定義？）");
                return 0;
            }
            const auto left = std::prev(it);
            const auto right = std::next(it);
            // Operands are widened to 64 bits so that +, - and * are exact before Wrap keeps the
            // low 32 bits. For example, 2147483647 + 1 gives -2147483648, and -2147483648 / -1
            // also wraps to -2147483648.
            const std::int64_t a = left->value;
            const std::int64_t b = right->value;
            switch (it->op) {
            case kOpAdd: result = Wrap(a + b); break;
            case kOpSub: result = Wrap(a - b); break;
            case kOpMul: result = Wrap(a * b); break;
            case kOpDiv:
            case kOpMod:
                if (b == 0) {
                    ShowExprError("0除算が行われました！(%s)", text);
                    return 0;
                }
                // Division truncates toward zero and % takes the left operand's sign. For example,
                // -7 / 2 gives -3 and -7 % 2 gives -1.
                result = Wrap(it->op == kOpDiv ? a / b : a % b);
                break;
            default: {
                // Only a variable or member token has a store; constants and the results of
                // earlier operations cannot be assigned to.
                if (!left->target.HasValue()) {
                    ShowExprError("代入先が不正です！");
                    return 0;
                }
                std::int32_t v = right->value;
                if (v < left->target.min) v = left->target.min;
                if (v > left->target.max) v = left->target.max;
                left->target.Set(v);
                AfterAssignment(*left, chara);
                result = v;
                break;
            }
            }
            // The result becomes a constant token without a target. Under m_bCompat751 only the
            // left operand and the operator are replaced, so "1 + 2" becomes "3 2". Otherwise all
            // three tokens become "3".
            cExprToken constant;
            constant.value = result;
            if (SystemData.m_bCompat751) {
                tokens.erase(left, right);
                tokens.insert(right, constant);
            } else {
                tokens.insert(tokens.erase(left, std::next(right)), constant);
            }
        }
    }
    // Returns the result of the last operation reduced, or the last token's value if there was
    // none.
    return result;
}
