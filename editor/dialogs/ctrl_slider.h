// A trackbar bound to an int, with an optional numeric edit that shows the
// slider's value (the slider alone reads and writes the field).
#pragma once

#include "editor/dialogs/ctrl_edit_val.h"

class cCtrlSlider : public cCtrl {
public:
    struct Param {
        WORD id = 0;
        int* value = nullptr;
        int minimum = 0, maximum = 0, pageSize = 0, lineSize = 0;
        WORD buddyId = 0;
    };

    cCtrlSlider() { kind = kSlider; }
    static void SetParam(Param& p, WORD item, int* value, int minimum, int maximum, int pageSize, int lineSize,
                         WORD buddyItem);
    void Attach(cDialog* owner, const Param& p);
    // Moves the slider, shows the value in the buddy and tells the dialog
    // (WM_COMMAND with the slider's id) of the change.
    void SetPos(int pos);
    int GetPos() const;

    void Enable(int flag) override;
    void DataToCtrl() override;
    void CtrlToData() override;
    int OnScroll(WPARAM wParam, LPARAM lParam) override;

    int* value = nullptr;
    int minimum = 0, maximum = 0, pageSize = 0, lineSize = 0;
    cCtrlEditVal<int> buddy;
    cCtrlEditVal<int>::Param buddyParam;
};
