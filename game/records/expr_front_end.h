// The front end of the code language: the first pass rewrites every
// parenthesised group and function call into its value; the second splits
// the flat text into words, classifies them and reduces the operators by
// precedence. Where values live, what a random draw gives and whether
// division happens is the binding's: the game binds the words to the world,
// the editor's checker to scratch storage.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/records/expr_language.h"

// One token of a flat text.
struct cExprToken {
    enum Kind : int { kConstant = 0, kVariable = 1, kMember = 2, kSysMember = 3, kOperator = 4 };

    int kind = kConstant;
    std::int32_t value = 0;
    int slot = -1;  // the binding's storage that "=" writes; -1 for constants and results
    int op = 0;
    int member = 0;  // index in ExprCharaMembers or ExprSysMembers
    int object = kExprMy;
};

class cExprBinding {
public:
    virtual ~cExprBinding() = default;

    // Shows an error (UTF-8).
    virtual void ShowError(const std::string& message) = 0;
    // A value from the lower to the higher bound, both included.
    virtual std::int32_t Random(std::int32_t a, std::int32_t b) = 0;
    // A flat pass starts: storage of the earlier pass's tokens may go.
    virtual void BeginPass() {}
    // False when the object named before a word is missing; the pass then
    // ends without a message.
    virtual bool HasObject(int object) = 0;
    // How many variables of a prefix there are.
    virtual std::int32_t VariableCount(int prefix) = 0;
    virtual void BindVariable(int prefix, std::int32_t number, cExprToken& t) = 0;
    virtual void BindMember(int member, int object, cExprToken& t) = 0;
    virtual void BindSysMember(int member, cExprToken& t) = 0;
    // Writes the value into the token's storage within its range; the value
    // stored.
    virtual std::int32_t Assign(const cExprToken& left, std::int32_t value) = 0;

    // A constant must be digits with an optional sign.
    virtual bool StrictConstants() const { return false; }
    // "/" and "%" compute (and fail on 0); otherwise they give 0.
    virtual bool Divides() const { return true; }
    // The format of an operator without operands; %s is its name.
    virtual const char* OperatorMisuseFormat() const = 0;
    // A reduction keeps its right operand in the list (old versions).
    virtual bool KeepsRightOperand() const = 0;
};

class cExprFrontEnd {
public:
    explicit cExprFrontEnd(cExprBinding& binding) : m_Binding(binding) {}

    // Both passes over a text with the error flag cleared: 1 when no error
    // occurred.
    int Run(const std::string& text);
    // First pass: the text's value, 0 after an error.
    int Parse(const std::string& text) { return Parse(text, 0); }
    // Second pass on a flat text: its value, 0 after an error.
    int Evaluate(const std::string& text);

    bool Failed() const { return m_bFailed; }
    void ClearError() { m_bFailed = false; }
    // Formats and shows an error, and sets the error flag.
    void Error(const char* format, const std::string& arg = std::string());

private:
    int Parse(std::string text, int depth);
    bool CallArguments(const std::string& t, std::size_t open, int depth, std::vector<std::int32_t>& args,
                       std::size_t& close);
    enum class WordResult { kToken, kFailed, kEndsWithZero };
    WordResult MakeToken(const std::string& word, int object, cExprToken& t);

    cExprBinding& m_Binding;
    bool m_bFailed = false;
};
