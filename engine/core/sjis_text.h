// Shift-JIS (code page 932) character tests.
#pragma once

// 1 when the byte at p is a lead byte and the next one a trail byte.
int IsDBCSChar(const char* p);
// Characters in a text: a double-byte character counts once; "\n" not at all.
int GetCharCount(const char* text);
bool IsSjisLeadByte(unsigned char c);
