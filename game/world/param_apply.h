// Arrangements: an "アレンジ" command records a binding that changes one
// setting of the next command from a variable, when that command begins.
#pragma once

#include <cstdint>
#include <vector>

class cCharaBase;
class cEdCmd;
class cFlowRun;
class cPlayer;

// The five values of a binding: target command kind (character numbering),
// setting number in that kind's list of ParamBindingTable, assignment
// operator, variable kind (0 common, 1 stage, 2 character) and number.
using ParamBinding = std::vector<std::int32_t>;

// The command kind of an arrangement.
constexpr int kArrangeKind = 38;

// The command's kind as bindings name it: item commands count from 15.
int BindingKind(const cEdCmd& cmd);

// Reads setting n of the command, sign-extended from the field's width.
// 0 when the kind has no accessors; an unknown n or a missing part leaves
// out unchanged.
int GetBindableParam(std::int32_t& out, int n, const cEdCmd& cmd);
// Writes setting n, narrowed to the field's width. 0 when the kind has no
// accessors.
int SetBindableParam(std::int32_t value, int n, cEdCmd& cmd);

// Applies one binding with the acting character's variables. A binding of
// another kind, a variable outside its list or a value that names no entry
// changes nothing; a setting number outside the kind's list is reported.
void ApplyParamBinding(cEdCmd& cmd, const ParamBinding& binding, cCharaBase& chara);
// Every binding of the flow in list order; nothing without a flow. The
// caller empties the list.
void ApplyParamBindings(cEdCmd& cmd, cCharaBase& chara, cFlowRun* flow);
// The same with the player's pending item arrangements.
void ApplyParamBindingsForItem(cEdCmd& cmd, cPlayer& player);
