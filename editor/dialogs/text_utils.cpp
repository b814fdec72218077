/*
 * Implements the text and number helpers. Every printf-style function goes through one fixed stack
 * buffer, and every number formatter goes through one routine that builds the digits right to left
 * from the magnitude.
 */
#include "editor/dialogs/text_utils.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace {

constexpr std::size_t kFormatBuffer = 5120;

std::string Format(const char* format, va_list args) {
    char buffer[kFormatBuffer];
    // vsnprintf returns the length the full text would have, so a 6000-byte result is cut to 5119
    // bytes plus the terminator; a negative return means an encoding error and yields an empty
    // string.
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    if (n < 0) return std::string();
    return std::string(buffer, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buffer - 1));
}

int DigitsOf(unsigned long long magnitude) {
    int n = 1;
    while (magnitude >= 10) {
        magnitude /= 10;
        ++n;
    }
    return n;
}

void FormatWide(std::string& text, long long value, int width, int keepZeros, int plusSign) {
    // Negating in unsigned arithmetic gives the magnitude of the most negative value without
    // signed overflow.
    unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value) : value;
    int digits = std::max(DigitsOf(magnitude), width);
    text.clear();
    for (int i = 0; i < digits; ++i) {
        text.insert(text.begin(), static_cast<char>('0' + magnitude % 10));
        magnitude /= 10;
    }
    // Blanks replace zeros only up to the last character, so 0 stays as one zero. The sign is
    // inserted afterwards in front of the blanks: -42 at width 5 gives "-   42".
    if (!keepZeros)
        for (std::size_t i = 0; i + 1 < text.size() && text[i] == '0'; ++i) text[i] = ' ';
    if (value < 0)
        text.insert(text.begin(), '-');
    else if (plusSign)
        text.insert(text.begin(), '+');
}

}  // namespace

int FillVector(std::vector<int>& v, int value) {
    for (std::size_t i = 0; i < v.size(); ++i) VectorAt(v, static_cast<long long>(i)) = value;
    return static_cast<int>(v.size());
}

void FormatString(std::string& text, const char* format, ...) {
    va_list args;
    va_start(args, format);
    text = Format(format, args);
    va_end(args);
}

void AppendFormat(std::string& text, const char* format, ...) {
    va_list args;
    va_start(args, format);
    text += Format(format, args);
    va_end(args);
}

int DigitCount(unsigned int value) { return DigitsOf(value); }
int DigitCount(int value) { return DigitsOf(value < 0 ? 0ull - static_cast<unsigned long long>(value) : value); }
int DigitCount(short value) { return DigitCount(static_cast<int>(value)); }

void FormatNumber(std::string& text, int value, int width, int keepZeros, int plusSign) {
    FormatWide(text, value, width, keepZeros, plusSign);
}

void FormatNumber(std::string& text, short value, int width, int keepZeros, int plusSign) {
    FormatWide(text, value, width, keepZeros, plusSign);
}

void NumToStr(std::string& text, int value, int width) { FormatNumber(text, value, width, 1, 0); }
void SignedNumToStr(std::string& text, short value, int width) { FormatNumber(text, value, width, 1, 0); }

int AddWrap(int value, int step, int lower, int upper) {
    int result = value + step;
    if (result < lower) return upper;
    if (result > upper) return lower;
    return result;
}
