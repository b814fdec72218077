// Small helpers of the editor's dialogs and record code: record-vector
// insertion and erasure, printf-style strings, numbers as text with a fixed
// digit count, clamping and wrap-around stepping. Strings are code page 932.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "editor/model/vector_edit.h"
#include "engine/core/checked_access.h"

// Erases the element at index: 1, or 0 (nothing changed) when there is none.
template <class T>
int VectorErase(std::vector<T>& v, long long index) {
    return EraseAt(v, index, 1);
}

// Every element becomes the value; returns the count.
int FillVector(std::vector<int>& v, int value);

// The formatted text (at most 5119 bytes) replaces, or is appended to, text.
void FormatString(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendFormat(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));
inline const char* CStr(const std::string& text) { return text.c_str(); }

// Decimal digits without the sign; 1 for 0.
int DigitCount(unsigned int value);
int DigitCount(int value);
int DigitCount(short value);

// The value with at least width digits; leading zeros become blanks unless
// keepZeros, a '-' leads a negative value and a '+' a non-negative one when
// plusSign is set.
void FormatNumber(std::string& text, int value, int width, int keepZeros, int plusSign);
void FormatNumber(std::string& text, short value, int width, int keepZeros, int plusSign);
void NumToStr(std::string& text, int value, int width);
void SignedNumToStr(std::string& text, short value, int width);

template <class T>
T Clamp(T value, T minimum, T maximum) {
    if (value < minimum) return minimum;
    if (value > maximum) return maximum;
    return value;
}

// value + step; below lower gives upper, above upper gives lower.
int AddWrap(int value, int step, int lower, int upper);
