// Converting 256-colour bitmaps to the project's colour numbers: each
// colour of the picture goes to the nearest usable colour of the conversion
// palette, with an optional transparent colour and line-colour replacement.
#pragma once

#include <string>

#include "platform/gfx/bitmap_file.h"

struct BitmapConvertOptions {
    bool useTransparent = true;
    int transparent = 0;
    bool replaceLine = false;
    int lineIn = 1;
    int lineOut = 15;
};

// The colour number a nearest conversion-palette entry n is written as:
// 16 to 207 stay, 0 becomes 52, 255 becomes 31, the rest 16.
int UsableColourNumber(int nearest);

// The converted picture of an 8-bit picture: its colour numbers mapped and
// the conversion palette, with the line colours (10 to 15) and entries 208
// to 239 taken from the editor's palette.
platform::gfx::BitmapImage ConvertToProjectColours(const platform::gfx::BitmapImage& in,
                                                   const BitmapConvertOptions& options,
                                                   const RGBQUAD conversion[256], const RGBQUAD editor[256]);

// Converts the file input (a project path) into output, written whole
// through a temporary file. 1 on success; 0 after the message box naming
// the file (missing or unreadable, not 256 colours, output not writable).
int ConvertBitmapFile(const std::string& output, const std::string& input, const BitmapConvertOptions& options,
                      const RGBQUAD conversion[256], const RGBQUAD editor[256]);
