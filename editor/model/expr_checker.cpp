/*
 * Checks code-language text with the game's expression front end, handing it a binding that stores
 * nothing real. Each public call builds a fresh binding, so the scratch value and the random state
 * start at zero every time and a check gives the same draws on every run. Every variable, member
 * and system member is bound to slot 0 with the current scratch value, assignments only clamp into
 * that value, and object lookups always succeed.
 */
#include "editor/model/expr_checker.h"

#include <limits>

#include "engine/core/log.h"
#include "game/records/expr_front_end.h"
#include "game/records/stage_data.h"
#include "platform/win/window_core.h"

namespace {

// C0 .. C1000 and S0 .. S999, as the game keeps them.
constexpr std::int32_t kCommonVars = 1001;
constexpr std::int32_t kStageVars = static_cast<std::int32_t>(kStageVariables);
constexpr std::int32_t kVarLimit = 999999;

class cCheckBinding : public cExprBinding {
public:
    explicit cCheckBinding(int keepRight) : m_bKeepRight(keepRight != 0) {}

    void ShowError(const std::string& message) override { ErrorBox(GetActiveWindow(), "%s", message.c_str()); }

    // Any pair of 32-bit bounds, the whole range included.
    std::int32_t Random(std::int32_t a, std::int32_t b) override {
        // The bounds may come in either order; the span is taken in 64 bits so the full 32-bit
        // range, 2^32 values, does not overflow. For (5, 2), lo is 2 and span is 4, giving a
        // result in 2..5.
        const std::int64_t lo = a < b ? a : b;
        const std::int64_t hi = a < b ? b : a;
        const std::uint64_t span = static_cast<std::uint64_t>(hi - lo) + 1;
        return static_cast<std::int32_t>(lo + static_cast<std::int64_t>(Next() % span));
    }

    // Each pass starts the scratch value again from 0.
    void BeginPass() override { m_nScratch = 0; }
    bool HasObject(int) override { return true; }
    std::int32_t VariableCount(int prefix) override { return prefix == 0 ? kCommonVars : kStageVars; }
    void BindVariable(int, std::int32_t, cExprToken& t) override { BindScratch(t); }
    void BindMember(int, int, cExprToken& t) override { BindScratch(t); }
    void BindSysMember(int, cExprToken& t) override { BindScratch(t); }

    // Variables keep -999999 .. 999999, members 0 .. 2147483647.
    std::int32_t Assign(const cExprToken& left, std::int32_t value) override {
        const std::int32_t lo = left.kind == cExprToken::kVariable ? -kVarLimit : 0;
        const std::int32_t hi = left.kind == cExprToken::kVariable ? kVarLimit : std::numeric_limits<std::int32_t>::max();
        // A variable given 1500000 keeps 999999 and a member given -3 keeps 0; the clamped value
        // is returned as the result of the assignment.
        m_nScratch = value < lo ? lo : value > hi ? hi : value;
        return m_nScratch;
    }

    bool StrictConstants() const override { return true; }
    bool Divides() const override { return false; }
    const char* OperatorMisuseFormat() const override { return "演算子 \"%s\" の使い方が不正です！"; }
    bool KeepsRightOperand() const override { return m_bKeepRight; }

private:
    void BindScratch(cExprToken& t) {
        t.slot = 0;
        t.value = m_nScratch;
    }
    // splitmix64
    std::uint64_t Next() {
        std::uint64_t z = (m_nRandom += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    bool m_bKeepRight;
    std::int32_t m_nScratch = 0;
    std::uint64_t m_nRandom = 0;
};

}  // namespace

// Run checks the whole text, while Parse and Evaluate below each return a value; all three build
// the same kind of binding.
int ExprChecker(const std::string& text, int keepRight) {
    cCheckBinding binding(keepRight);
    return cExprFrontEnd(binding).Run(text);
}

std::int32_t CheckExprCall(const std::string& text, int keepRight) {
    cCheckBinding binding(keepRight);
    return cExprFrontEnd(binding).Parse(text);
}

std::int32_t CheckExprTerm(const std::string& text, int keepRight) {
    cCheckBinding binding(keepRight);
    return cExprFrontEnd(binding).Evaluate(text);
}
