// Texts of dialog items through a 5120-byte work buffer.
#pragma once

#include <string>

#include "platform/win/window_core.h"

constexpr int kDlgTextBuffer = 5120;

// Reads at most maximum - 1 bytes (maximum at most 5120); a double-byte
// character that the limit would split is left out whole.
void GetDlgItemString(HWND dialog, int item, std::string& text, int maximum);
void SetDlgItemString(HWND dialog, int item, const std::string& text);
