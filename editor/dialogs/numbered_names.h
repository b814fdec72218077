// Numbered lists of records for combo boxes ("001 name"), and the sound
// preview of the sound chosen in a combo box.
#pragma once

#include <string>
#include <vector>

#include "editor/dialogs/ctrl_combo.h"
#include "editor/dialogs/ctrl_element.h"
#include "editor/dialogs/text_utils.h"

// Records 1 .. count - 1 as "%s %s" of the three-digit number and the name.
template <class R>
void MakeNumberedNames(std::vector<std::string>& strings, const std::vector<R>& records) {
    strings.clear();
    if (records.size() < 2) return;
    strings.resize(records.size() - 1);
    std::string number;
    for (std::size_t i = 1; i < records.size(); ++i) {
        NumToStr(number, static_cast<int>(i), 3);
        FormatString(strings[i - 1], "%s %s", number.c_str(), records[i].m_strName.c_str());
    }
}

// Records from firstIndex on, numbered i + numberOffset with the width; a
// given first text stands in for the record at firstIndex (no record).
template <class R>
void MakeNumberedNameList(std::vector<std::string>& strings, const std::vector<R>& records, const char* firstText,
                          int firstIndex, int width, int numberOffset) {
    strings.clear();
    int count = static_cast<int>(records.size());
    if (firstIndex < 0 || count <= firstIndex) return;
    strings.resize(static_cast<std::size_t>(count - firstIndex));
    std::string number;
    for (int i = firstIndex; i < count; ++i) {
        std::string& s = strings[static_cast<std::size_t>(i - firstIndex)];
        if (i == firstIndex && firstText) {
            FormatString(s, "%s", firstText);
            continue;
        }
        NumToStr(number, i + numberOffset, width);
        FormatString(s, "%s %s", number.c_str(), records[static_cast<std::size_t>(i)].m_strName.c_str());
    }
}

// Fills the combo box with the item id with the numbered names; the strings
// belong to the dialog so that they outlive the control.
template <class R>
void FillComboNumbered(CtrlVector<cCtrlCombo<short>>& combos, WORD item, std::vector<std::string>& strings,
                       const std::vector<R>& records) {
    MakeNumberedNames(strings, records);
    if (auto* combo = FindCtrl(combos, item)) combo->SetItems(&strings);
}

// The player of the editor's sound preview: plays a file in a slot from a
// start position for a window; 1 on success.
using SoundFilePlayer = int (*)(HWND window, int slot, const char* file, int start);
void SetSoundFilePlayer(SoundFilePlayer player);

// Plays the database sound chosen in the combo box with the item id: 1 when
// it plays; 0 for no sound (value 0 or less, or past the table) and when
// the file cannot be played ("読み込み失敗！").
int PreviewSound(HWND window, CtrlVector<cCtrlCombo<short>>& combos, WORD item);
int PreviewSound(HWND window, CtrlVector<cCtrlCombo<int>>& combos, WORD item);
