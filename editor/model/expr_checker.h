// The check of a "コードの実行" line before the command keeps it: the game's
// own front end of the code language, run over scratch storage. Variables
// and members all stand for one scratch value, "/" and "%" give 0 and
// "rand" draws from a generator of its own, so the game's random sequence is
// left alone. Every fault is shown in an "エラー" box owned by the active
// window.
#pragma once

#include <cstdint>
#include <string>

// 1 when the whole text checked without an error box, 0 otherwise.
// keepRight is the system data's switch under which a reduction keeps its
// right operand (the behaviour of old versions).
int ExprChecker(const std::string& text, int keepRight = 0);
// The text's value with groups and calls rewritten; 0 after an error.
std::int32_t CheckExprCall(const std::string& text, int keepRight = 0);
// A flat text's value; 0 after an error.
std::int32_t CheckExprTerm(const std::string& text, int keepRight = 0);
