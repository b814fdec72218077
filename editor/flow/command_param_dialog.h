// The common part of the command dialogs that bind the generic parameters:
// vectors of bound controls of every kind the dialogs use, registered in a
// fixed order, and enabling or reading a control by its item id whatever
// vector holds it.
#pragma once

#include <string>
#include <vector>

#include "editor/dialogs/ctrl_check.h"
#include "editor/dialogs/ctrl_combo.h"
#include "editor/dialogs/ctrl_edit_val.h"
#include "editor/dialogs/ctrl_slider.h"
#include "editor/flow/command_dialog.h"
#include "editor/flow/variable_rename.h"
#include "engine/window/ctrl_picture.h"
#include "platform/win/message_box.h"

class cCmdParamDialog : public cCommandDialog {
public:
    using cCommandDialog::cCommandDialog;
    // The base part, then every vector attached and registered (edits,
    // checks, combos, sliders, texts, buttons, statics, pictures), the controls
    // loaded, one refresh, the ready flag and the first paint.
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    // A preview picture of the dialog; null for an id it does not have.
    cCtrlPicture* PictureItem(WORD item);

protected:
    // Parameter k of the command (a scratch value past its parameters).
    int* ParamAt(std::size_t k);
    // The new-command defaults shared by every kind: time 0, parallel 1.
    void NewCommandTiming();
    // The control of the item in whichever vector holds it; an id that no
    // vector holds is a fault of the program (FindCtrl's report).
    virtual cCtrl* Item(WORD item);
    void EnableItem(WORD item, int flag);
    void EnableItems(std::initializer_list<WORD> items, int flag);
    // The value a combo box shows; the state of a check box.
    int ComboValue(WORD item);
    int Checked(WORD item);
    void SetChecked(WORD item, int state);
    // The "_" of a variable list: with nothing chosen it beeps; otherwise,
    // when allowed, the variable chosen in the combo of scope 0 (common) or
    // 1 (stage) is renamed and the combo gets the rebuilt list.
    template <class T>
    void RenameChosenVariable(cCtrlCombo<T>& combo, int scope, bool allowed, WORD button,
                              std::vector<std::string>& list, CommonNamesSave save) {
        int number = static_cast<int>(combo.GetValue());
        if (number <= 0) {
            MessageBeep(MB_OK);
            return;
        }
        if (allowed && RenameVariableName(this, scope, number, Item(button), list, save, context.stageModified))
            combo.SetItems(&list);
    }
    // Runs after the controls are loaded, before the first refresh.
    virtual void AfterLoad() {}

    CtrlVector<cCtrlEditVal<int>> edits;
    CtrlVector<cCtrlEditVal<short>> edits16;
    CtrlVector<cCtrlCheck<int>> checks;
    CtrlVector<cCtrlCheck<char>> byteChecks;
    CtrlVector<cCtrlCombo<int>> combos;
    CtrlVector<cCtrlCombo<char>> byteCombos;
    CtrlVector<cCtrlCombo<short>> shortCombos;
    CtrlVector<cCtrlSlider> sliders;
    CtrlVector<cCtrlText> texts;
    CtrlVector<cCtrlButton> buttons;
    CtrlVector<cCtrlStatic> statics;
    CtrlVector<cCtrlPicture> pictures;

private:
    int spareParam_ = 0;
};

// Gives the combo box a new list: its value stays when the list holds it,
// otherwise the first item is selected. A combo that showed nothing (a
// stored value outside its list) goes on showing nothing, so that OK keeps
// the value.
template <class T>
void SetItemsKeepOrFirst(cCtrlCombo<T>& combo, const std::vector<std::string>* list) {
    bool none = combo.hWnd && SendMessage(combo.hWnd, CB_GETCURSEL, 0, 0) < 0;
    long long before = combo.GetValue();
    combo.SetItems(list);
    long long count = combo.ItemCount();
    if (none)
        SendMessage(combo.hWnd, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    else if (before < combo.offset || before >= combo.offset + count)
        combo.SelectData(static_cast<T>(combo.offset));
}

// A table of UTF-8 names as code-page 932 strings.
const std::vector<std::string>* Names(const char* const* utf8Table);
