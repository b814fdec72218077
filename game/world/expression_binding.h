// The code language's words bound to the world: variables, the statuses of
// characters and of the stage, the engine's random sequence.
#pragma once

#include <deque>

#include "game/records/expr_front_end.h"
#include "game/world/status_fields.h"

class cCharaBase;

class cWorldExprBinding : public cExprBinding {
public:
    explicit cWorldExprBinding(cCharaBase& acting) : m_Acting(acting) {}

    void ShowError(const std::string& message) override;
    std::int32_t Random(std::int32_t a, std::int32_t b) override;
    void BeginPass() override { m_Slots.clear(); }
    bool HasObject(int object) override;
    std::int32_t VariableCount(int prefix) override;
    void BindVariable(int prefix, std::int32_t number, cExprToken& t) override;
    void BindMember(int member, int object, cExprToken& t) override;
    void BindSysMember(int member, cExprToken& t) override;
    std::int32_t Assign(const cExprToken& left, std::int32_t value) override;
    const char* OperatorMisuseFormat() const override { return "演算子のエラー（未定義？）"; }
    bool KeepsRightOperand() const override;

private:
    // Where a token's "=" stores, with the range it keeps.
    struct Slot {
        cStatusField target;
        cCharaBase* object = nullptr;
        std::int32_t coord = 0;  // a coordinate member's value, written by "="
    };
    Slot& NewSlot(cExprToken& t);
    cCharaBase* Object(int object) const;
    void AfterAssignment(const cExprToken& left, Slot& slot);

    cCharaBase& m_Acting;
    std::deque<Slot> m_Slots;  // stable while tokens point into it
};
