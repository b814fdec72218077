// The vocabulary of the code language of "コードの実行", shared by the game's
// evaluator and the editor's checker: keyword tables, limits, numbers and
// the error messages.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// Code texts, and the texts rebuilt from them, are cut to this many bytes.
constexpr std::size_t kExprTextLimit = 5119;
// Messages are cut to this many bytes.
constexpr std::size_t kExprMessageLimit = 1023;
// Groups and calls nest at most this deep.
constexpr int kExprMaxDepth = 100;

// Keyword tables, compared as whole words in table order.
extern const std::array<const char*, 1> ExprFunctionNames;  // "rand"
extern const std::array<const char*, 6> ExprOperators;      // "=" "+" "-" "*" "/" "%"
extern const std::array<int, 6> ExprPrecedence;             // reduction pass of each operator, 0 first
extern const std::array<const char*, 8> ExprObjectNames;    // my tg tg1..tg4 pl sys
extern const std::array<char, 2> ExprVarPrefixes;           // common, stage
extern const std::array<const char*, 28> ExprCharaMembers;
extern const std::array<const char*, 5> ExprSysMembers;

enum ExprOperator : int { kExprAssign = 0, kExprAdd, kExprSub, kExprMul, kExprDiv, kExprMod };
enum ExprObject : int { kExprMy = 0, kExprTg = 1, kExprTg1 = 2, kExprTg4 = 5, kExprPl = 6, kExprSys = 7 };
enum ExprMember : int {
    kExprV8 = 7,
    kExprHp = 8,
    kExprSp = 9,
    kExprMhp = 10,
    kExprMsp = 11,
    kExprCid = 12,
    kExprXRel = 13,
    kExprXScr = 15,
    kExprYRel = 16,
    kExprYScr = 18,
    kExprSight = 21,
};

// The index of word in a keyword table; -1 when it is none of them.
template <class Table>
int FindExprWord(const Table& table, const std::string& word) {
    for (std::size_t i = 0; i < table.size(); ++i)
        if (word == table[i]) return static_cast<int>(i);
    return -1;
}

inline bool IsExprCoordMember(int member) { return member >= kExprXRel && member <= kExprYScr; }

// The decimal value of a word's leading sign and digits, held to int32; 0
// when it starts with neither.
std::int32_t LeadingInt(const std::string& word, std::size_t from = 0);
// True when the word is digits with an optional leading sign.
bool IsExprNumber(const std::string& word);
// Two's-complement result of the 32-bit arithmetic.
inline std::int32_t ExprWrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

// The message of a format with one project text (code page 932) as its
// argument, in UTF-8 and cut at kExprMessageLimit bytes on a whole character.
std::string FormatExprMessage(const char* format, const std::string& arg = std::string());
