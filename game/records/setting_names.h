// Label tables of system-data settings and the font faces, each ended by an
// empty entry. The texts are UTF-8: they are shown or handed to the font
// engine, never stored in a data file.
#pragma once

constexpr int kFontFaceCount = 122;
constexpr int kDefaultFontFace = 60;

extern const char* const SystemFontNames[kFontFaceCount + 1];
extern const char* const CharaDrawTypeNames[];
extern const char* const BitmapColourNames[];
extern const char* const DDFullScreenDepthNames[];
extern const char* const D3DFullScreenDepthNames[];
// The choices of a character's invincibility colour.
extern const char* const ColorNameTable[];
