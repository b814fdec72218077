// Conversion between code page 932 (Shift-JIS) bytes and UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Bytes that cannot be converted become '?'.
std::string Cp932ToUtf8(std::string_view cp932);
std::string Utf8ToCp932(std::string_view utf8);
// True when every character of the UTF-8 text has a code page 932 form.
bool Cp932CanHold(std::string_view utf8);

// Calls that take code page 932 text hand it here. A text that reads as UTF-8
// with a character of three bytes or more is a UTF-8 literal that was never
// converted (code page 932 text hardly ever reads so): it is counted, and the
// last one kept.
void CheckCp932Text(std::string_view cp932);
// How many such texts were given since the last call, and the last of them;
// both start again.
int TakeMisencodedTexts(std::string* last);

}  // namespace platform
