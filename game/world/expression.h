// The code language of "コードの実行": one line of space-separated words
// that reads and assigns variables and statuses in 32-bit integers. The first
// pass replaces every parenthesised group and function call by its value;
// the second evaluates the flat text by operator precedence.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/world/status_fields.h"

class cCharaBase;

// Set by every error of either pass; RunExpression clears it.
extern int ExprErrorFlag;

// Code texts, and the texts rebuilt from them, are cut to this many bytes.
constexpr std::size_t kExprTextLimit = 5119;
// Messages are cut to this many bytes.
constexpr std::size_t kExprMessageLimit = 1023;
// Groups and calls nest at most this deep.
constexpr int kExprMaxDepth = 100;

// Keyword tables, compared as whole words in table order.
extern const std::array<const char*, 1> ExprFunctionNames;
extern const std::array<const char*, 6> ExprOperators;      // "=" "+" "-" "*" "/" "%"
extern const std::array<const char*, 8> ExprObjectNames;    // my tg tg1..tg4 pl sys
extern const std::array<char, 2> ExprVarPrefixes;           // common, stage
extern const std::array<const char*, 28> ExprCharaMembers;
extern const std::array<const char*, 5> ExprSysMembers;

// One token of a flat text.
struct cExprToken {
    enum Kind : int { kConstant = 0, kVariable = 1, kMember = 2, kSysMember = 3, kOperator = 4 };

    int kind = kConstant;
    std::int32_t value = 0;
    cStatusField target;  // where "=" stores, with the range it keeps
    int op = 0;
    int member = 0;
    int sysMember = 0;
    cCharaBase* object = nullptr;
    std::int32_t coord = 0;  // a coordinate member's value, written by "="
};

// Runs a code text for the acting character: 1 when no error occurred. A
// changed HP or SP whose maximum stayed starts its gauge.
int RunExpression(const std::string& text, cCharaBase& chara);
// First pass: the text's value, 0 after an error.
int ParseExpression(const std::string& text, cCharaBase& chara);
// Second pass on a flat text: its value, 0 after an error.
int EvaluateExpression(const std::string& text, cCharaBase& chara);

// Shows an error box of the code language (the argument is project text)
// and sets the error flag.
void ShowExprError(const char* format, const std::string& arg = std::string());
// The decimal value of a word's leading sign and digits, held to int32; 0
// when it starts with neither.
std::int32_t LeadingInt(const std::string& word, std::size_t from = 0);
