/*
 * Reads a dialog item's text through a stack buffer of kDlgTextBuffer bytes, then drops a final
 * lead byte that IsSjisLeadByte accepts but whose trail byte the read limit cut off; writing hands
 * the string to the item as it is.
 */
#include "engine/window/dlg_item_text.h"

#include <algorithm>

#include "engine/core/sjis_text.h"
#include "platform/win/dialog.h"

void GetDlgItemString(HWND dialog, int item, std::string& text, int maximum) {
    char buffer[kDlgTextBuffer];
    // Clamping keeps the read inside the buffer; a limit of 0 or less skips the read and gives an
    // empty text.
    int limit = std::clamp(maximum, 0, kDlgTextBuffer);
    buffer[0] = '\0';
    if (limit > 0) GetDlgItemTextA(dialog, item, buffer, limit);
    std::string read = buffer;
    // Walk the characters so a lead byte cut from its trail byte is dropped.
    std::size_t i = 0;
    while (i < read.size()) {
        if (IsSjisLeadByte(static_cast<unsigned char>(read[i]))) {
            // A lead byte in the last place has lost its trail byte, so i stops on it and the
            // resize drops it: 5 bytes ending in a lead byte keep 4.
            if (i + 1 >= read.size()) break;
            i += 2;
        } else {
            ++i;
        }
    }
    read.resize(std::min(i, read.size()));
    text = read;
}

void SetDlgItemString(HWND dialog, int item, const std::string& text) { SetDlgItemTextA(dialog, item, text.c_str()); }
