// Where the variables and statuses live, shared by the status operations and
// the code commands.
#pragma once

#include <cstdint>

#include "game/world/status_ops.h"

class cWorldStage;

// A status stored in a field of 8, 16 or 32 bits, with the range that a
// write keeps.
class cStatusField {
public:
    cStatusField() = default;
    cStatusField(std::int32_t* p, std::int32_t lo, std::int32_t hi) : p32(p), width(4), min(lo), max(hi) {}
    cStatusField(std::int16_t* p, std::int32_t lo, std::int32_t hi) : p16(p), width(2), min(lo), max(hi) {}
    cStatusField(std::int8_t* p, std::int32_t lo, std::int32_t hi) : p8(p), width(1), min(lo), max(hi) {}

    bool HasValue() const { return p32 || p16 || p8; }
    std::int32_t Get() const { return p32 ? *p32 : p16 ? *p16 : p8 ? *p8 : 0; }
    // Stores the value at the field's width.
    void Set(std::int32_t v) {
        if (p32) *p32 = v;
        if (p16) *p16 = Narrow<std::int16_t>(v);
        if (p8) *p8 = Narrow<std::int8_t>(v);
    }
    // The operator with operand x, or with that percentage of the current
    // value; narrow fields narrow x and the percentage to their width.
    void Apply(std::int32_t x, int op, bool percent) {
        if (p32) ApplyVariableOp(*p32, percent ? PercentOf(*p32, x) : x, op, min, max);
        if (p16) Apply(*p16, x, op, percent);
        if (p8) Apply(*p8, x, op, percent);
    }

    std::int32_t* p32 = nullptr;
    std::int16_t* p16 = nullptr;
    std::int8_t* p8 = nullptr;
    int width = 4;  // bytes
    std::int32_t min = 0;
    std::int32_t max = 0;

private:
    template <class T>
    void Apply(T& field, std::int32_t x, int op, bool percent) {
        const T xn = Narrow<T>(x);
        const std::int32_t operand = percent ? Narrow<T>(PercentOf<T>(field, xn)) : xn;
        ApplyVariableOp(field, operand, op, min, max);
    }
};

// The stage being played, or a stand-in without one.
cWorldStage& StatusStage();
// Common variable n and stage variable n, through the checked access.
std::int32_t& CommonVar(int n);
std::int32_t& StageVar(int n);
// Variable kind 0 common, 1 stage; another kind reads 0.
std::int32_t ReadVariable(int kind, int n);
// System status 0 to 4. As a value, the time reads 0 without a time limit;
// on the left of a condition, unlimited lives fail under the compatibility
// switch. Another status reads 0 as a value and fails on the left.
int ReadSysStatus(int status, int asValue, std::int32_t& out);
// The stored field of a character status (variable varNo for status 0);
// none for HP, SP, the coordinates and numbers above the table.
cStatusField CharaStatusField(cCharaBase& c, int status, int varNo);
// Reads a character status; 0 when it cannot be read (a coordinate without
// origin, the sight range of a character not operated by the player except
// on the left of a condition).
int ReadCharaStatus(cCharaBase& c, int status, int varNo, int coordType, int giantPos, cCharaBase& acting,
                    int leftSide, std::int32_t& out);
