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

}  // namespace platform
