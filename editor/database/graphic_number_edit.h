// The graphic number edit of the record pages. A stored 0 means "no
// graphic": it is shown as 0 and kept when the controls are saved, although
// the range (from 1) limits what the user types and the spin steps to.
#pragma once

#include "editor/dialogs/ctrl_edit_val.h"

class cCtrlGraphicNoEdit : public cCtrlEditVal<short> {
public:
    void DataToCtrl() override;
    void CtrlToData() override;
    // While the stored 0 is shown, its own change notification keeps it.
    void OnChange() override;
    void OnCommit() override;
    // The number shown (0 for "no graphic").
    short Shown();

    int showingNone = 0;

private:
    bool KeepsNone();
};
