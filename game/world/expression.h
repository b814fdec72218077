// The code language of "コードの実行", run for a character: one line of
// space-separated words that reads and assigns variables and statuses in
// 32-bit integers. The language's front end is shared with the editor's
// checker; the words are bound to the world here.
#pragma once

#include <string>

#include "game/records/expr_language.h"

class cCharaBase;

// Runs a code text for the acting character: 1 when no error occurred. A
// changed HP or SP whose maximum stayed starts its gauge.
int RunExpression(const std::string& text, cCharaBase& chara);
// First pass: the text's value, 0 after an error.
int ParseExpression(const std::string& text, cCharaBase& chara);
// Second pass on a flat text: its value, 0 after an error.
int EvaluateExpression(const std::string& text, cCharaBase& chara);
