// The system's own texts are written here as UTF-8 and stored in records as
// code page 932, like the project's data.
#pragma once

#include <string>

#include "platform/sys/text.h"

inline std::string SystemText(const char* utf8) { return platform::Utf8ToCp932(utf8); }
