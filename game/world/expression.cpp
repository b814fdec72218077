/*
 * Runs code-language texts for one character by wrapping it in a cWorldExprBinding and handing the
 * text to the shared front end, which parses, evaluates or runs it. RunExpression also notes HP,
 * SP and their maxima before the run, so that it can tell which changes the text made.
 */
#include "game/world/expression.h"

#include <cstdint>

#include "game/world/chara.h"
#include "game/world/expression_binding.h"

int ParseExpression(const std::string& text, cCharaBase& chara) {
    cWorldExprBinding binding(chara);
    return cExprFrontEnd(binding).Parse(text);
}

int EvaluateExpression(const std::string& text, cCharaBase& chara) {
    cWorldExprBinding binding(chara);
    return cExprFrontEnd(binding).Evaluate(text);
}

int RunExpression(const std::string& text, cCharaBase& chara) {
    // These are the values before the run. A gauge starts only when the current value changed and
    // its maximum did not, so assigning mhp (alone or together with hp) starts no HP gauge.
    const std::int32_t hp = chara.m_nHp;
    const std::int32_t sp = chara.m_nSp;
    const std::int32_t maxHp = chara.m_Chara.m_nHP;
    const std::int32_t maxSp = chara.m_Chara.m_nSP;
    cWorldExprBinding binding(chara);
    if (!cExprFrontEnd(binding).Run(text)) return 0;
    if (chara.m_nHp != hp && chara.m_Chara.m_nHP == maxHp)
        chara.StartHpGauge(static_cast<std::int32_t>(std::int64_t{chara.m_nHp} - hp));
    if (chara.m_nSp != sp && chara.m_Chara.m_nSP == maxSp)
        chara.StartSpGauge(static_cast<std::int32_t>(std::int64_t{chara.m_nSp} - sp));
    return 1;
}
