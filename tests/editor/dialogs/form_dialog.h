// A dialog made from a template with one bound control of every kind, run
// modally with a script that plays the user.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/dialogs/ctrl_check.h"
#include "editor/dialogs/ctrl_combo.h"
#include "editor/dialogs/ctrl_edit_val.h"
#include "editor/dialogs/ctrl_slider.h"
#include "editor/dialogs/ed_dialog.h"
#include "engine/core/checked_access.h"
#include "engine/core/log.h"
#include "engine/window/ctrl_picture.h"
#include "platform/sys/text.h"
#include "platform/win/builtin_controls.h"
#include "platform/win/common_controls.h"
#include "platform/win/dialog.h"
#include "platform/win/ime.h"
#include "platform/win/keyboard_hook.h"
#include "platform/win/message_box.h"
#include "platform/win/user_input.h"

namespace form {

// Id of the registered template, which DoModal and CreateDialogParamA both load.
constexpr WORD kDialogId = 300;
// Ids run consecutively inside each group, so kEditInt is 2004 and kSpinDouble is 2012. The spins
// follow their edits in the template.
enum : WORD {
    kEditChar = 2001, kEditUChar, kEditShort, kEditInt, kEditDouble,
    kSpinInt = 2011, kSpinDouble,
    kComboTable = 2101, kComboVector, kComboInt,
    kCheck = 2201, kRadioA, kRadioB, kCheckInt, kCheckChar,
    kSlider = 2301, kSliderBuddy,
    kPicture = 2401, kStatic = 2501, kButton = 2502, kText = 2601,
};

// Every field bound to a control. The zero defaults give each test a known starting point.
struct Record {
    char c = 0;
    unsigned char uc = 0;
    short s = 0;
    int i = 0;
    double d = 0;
    char comboC = 0;
    short comboS = 0;
    int comboI = 0;
    unsigned char check = 0;
    int checkI = 0;
    char checkC = 0;
    int radio = 0;
    int slider = 0;
    std::string text;
};

// "なし", "あり" in code page 932, as the word lists hold them.
inline const char* const kOnOff[] = {"\x82\xC8\x82\xB5", "\x82\xA0\x82\xE8", ""};

// Registers the template again for every test. Each item has an empty caption. The template sets
// ES_NUMBER on the char edit and UDS_SETBUDDYINT on the int spin; the spin test expects the bound
// controls to clear both.
inline void RegisterFormTemplate() {
    platform::DialogTemplate t;
    t.id = kDialogId;
    t.caption = "form";
    t.cx = 260;
    t.cy = 240;
    // Adds one control with the given class, id, style and position in dialog units.
    auto item = [&](const char* cls, WORD id, DWORD style, short x, short y, short cx, short cy) {
        t.items.push_back({cls, "", id, style, x, y, cx, cy});
    };
    item("EDIT", kEditChar, ES_NUMBER, 5, 5, 40, 12);
    item("EDIT", kEditUChar, 0, 50, 5, 40, 12);
    item("EDIT", kEditShort, 0, 95, 5, 40, 12);
    item("EDIT", kEditInt, 0, 140, 5, 40, 12);
    item(UPDOWN_CLASSA, kSpinInt, UDS_SETBUDDYINT, 181, 5, 10, 12);
    item("EDIT", kEditDouble, 0, 195, 5, 40, 12);
    item(UPDOWN_CLASSA, kSpinDouble, 0, 236, 5, 10, 12);
    item("COMBOBOX", kComboTable, CBS_DROPDOWNLIST, 5, 25, 80, 60);
    item("COMBOBOX", kComboVector, CBS_DROPDOWNLIST, 90, 25, 80, 60);
    item("COMBOBOX", kComboInt, CBS_DROPDOWNLIST, 175, 25, 80, 60);
    item("BUTTON", kCheck, BS_AUTOCHECKBOX, 5, 45, 60, 12);
    item("BUTTON", kCheckInt, BS_AUTOCHECKBOX, 160, 45, 40, 12);
    item("BUTTON", kCheckChar, BS_AUTOCHECKBOX, 205, 45, 40, 12);
    item("BUTTON", kRadioA, BS_AUTORADIOBUTTON, 70, 45, 40, 12);
    item("BUTTON", kRadioB, BS_AUTORADIOBUTTON, 115, 45, 40, 12);
    item(TRACKBAR_CLASSA, kSlider, 0, 5, 65, 100, 15);
    item("EDIT", kSliderBuddy, 0, 110, 65, 40, 12);
    item("STATIC", kPicture, SS_BITMAP, 5, 90, 40, 30);
    item("STATIC", kStatic, 0, 60, 90, 40, 12);
    item("BUTTON", kButton, 0, 110, 90, 40, 14);
    item("EDIT", kText, 0, 5, 130, 100, 12);
    item("BUTTON", kIdEdOk, BS_DEFPUSHBUTTON, 150, 215, 40, 14);
    item("BUTTON", kIdEdCancel, 0, 200, 215, 40, 14);
    platform::RegisterDialogTemplate(t);
}

class FormDialog : public cEdDialog {
public:
    // The constructor only sizes the control vectors and binds them to the record. Windows are
    // attached later, in OnInitDialog. The casts make the limits and the step match the field's
    // type for each numeric edit. The int and double edits also name their spin and take a step of
    // 1 and 0.5.
    explicit FormDialog(cWindow* parent = nullptr) : cEdDialog(kDialogId, parent, 1, nullptr) {
        DialogClass<FormDialog>::Attach(this);
        SizeCtrls(editC, 1);
        editC[0].SetParam(kEditChar, &rec.c, static_cast<char>(-100), static_cast<char>(100), 0, static_cast<char>(1));
        SizeCtrls(editUC, 1);
        editUC[0].SetParam(kEditUChar, &rec.uc, static_cast<unsigned char>(5), static_cast<unsigned char>(255), 0,
                           static_cast<unsigned char>(1));
        SizeCtrls(editS, 1);
        editS[0].SetParam(kEditShort, &rec.s, static_cast<short>(-500), static_cast<short>(500), 0,
                          static_cast<short>(1));
        SizeCtrls(editI, 1);
        editI[0].SetParam(kEditInt, &rec.i, 0, 99, kSpinInt, 1);
        SizeCtrls(editD, 1);
        editD[0].SetParam(kEditDouble, &rec.d, 0.0, 3.0, kSpinDouble, 0.5);
        SizeCtrls(comboC, 1);
        comboC[0].SetParam(kComboTable, &rec.comboC, kOnOff, 0);
        SizeCtrls(comboS, 1);
        comboS[0].SetParam(kComboVector, &rec.comboS, &names, 1);
        SizeCtrls(comboI, 1);
        comboI[0].SetParam(kComboInt, &rec.comboI, kOnOff, -1);
        SizeCtrls(checks, 1);
        checks[0].SetParam(kCheck, &rec.check);
        SizeCtrls(checksI, 1);
        checksI[0].SetParam(kCheckInt, &rec.checkI);
        SizeCtrls(checksC, 1);
        checksC[0].SetParam(kCheckChar, &rec.checkC);
        // Both radio buttons write rec.radio, with 3 and 7 as their values.
        SizeCtrls(radios, 2);
        radios[0].SetParam(kRadioA, &rec.radio, 3);
        radios[1].SetParam(kRadioB, &rec.radio, 7);
        SizeCtrls(sliders, 1);
        sliders[0].SetParam(kSlider, &rec.slider, 0, 200, 10, 1, kSliderBuddy);
        SizeCtrls(pictures, 1);
        pictures[0].SetParam(kPicture, 0, 0, -1, -1);
        SizeCtrls(statics, 1);
        statics[0].SetParam(kStatic);
        SizeCtrls(buttons, 1);
        buttons[0].SetParam(kButton);
        SizeCtrls(texts, 1);
        texts[0].SetParam(kText, &rec.text, 12, 0);
    }
    // Detaches the dialog from its class procedure before the base destructor runs.
    ~FormDialog() override { DialogClass<FormDialog>::Detach(this); }

    // The base initialisation runs first, then every vector is registered and loaded from the
    // record. ready is set only after that first load.
    void OnInitDialog(WPARAM w, LPARAM l) override {
        cDialog::OnInitDialog(w, l);
        AddCtrls(editC);
        AddCtrls(editUC);
        AddCtrls(editS);
        AddCtrls(editI);
        AddCtrls(editD);
        AddCtrls(comboC);
        AddCtrls(comboS);
        AddCtrls(comboI);
        AddCtrls(checks);
        AddCtrls(checksI);
        AddCtrls(checksC);
        AddCtrls(radios);
        AddCtrls(sliders);
        AddCtrls(pictures);
        AddCtrls(statics);
        AddCtrls(buttons);
        AddCtrls(texts);
        LoadControls();
        ready = 1;
    }
    // Records each WM_COMMAND wParam and each WM_NOTIFY code before the default handling, so tests
    // can read the order of notifications.
    LRESULT MsgProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) override {
        if (msg == WM_COMMAND) commands.push_back(w);
        if (msg == WM_NOTIFY) {
            auto* hdr = reinterpret_cast<NMHDR*>(l);
            notifies.push_back(static_cast<int>(hdr->code));
        }
        return DefProc(hwnd, msg, w, l);
    }
    // Saves rec.i when the int edit sends EN_UPDATE, which lets a test see whether the record had
    // already changed at that moment.
    void OnPageCommand(WPARAM w, LPARAM) override {
        if (LOWORD(w) == kEditInt && HIWORD(w) == EN_UPDATE) recordAtUpdate = rec.i;
    }

    Record rec;
    std::vector<std::string> names;
    CtrlVector<cCtrlEditVal<char>> editC;
    CtrlVector<cCtrlEditVal<unsigned char>> editUC;
    CtrlVector<cCtrlEditVal<short>> editS;
    CtrlVector<cCtrlEditVal<int>> editI;
    CtrlVector<cCtrlEditVal<double>> editD;
    CtrlVector<cCtrlCombo<char>> comboC;
    CtrlVector<cCtrlCombo<short>> comboS;
    CtrlVector<cCtrlCombo<int>> comboI;
    CtrlVector<cCtrlCheck<unsigned char>> checks;
    CtrlVector<cCtrlCheck<int>> checksI;
    CtrlVector<cCtrlCheck<char>> checksC;
    CtrlVector<cCtrlRadio<int>> radios;
    CtrlVector<cCtrlSlider> sliders;
    CtrlVector<cCtrlPicture> pictures;
    CtrlVector<cCtrlStatic> statics;
    CtrlVector<cCtrlButton> buttons;
    CtrlVector<cCtrlText> texts;
    std::vector<WPARAM> commands;
    std::vector<int> notifies;
    // -1 means EN_UPDATE from the int edit has not been seen yet.
    int recordAtUpdate = -1;
};

class FormTest : public ::testing::Test {
protected:
    // Registers the template and clears scripts, message box records and any input method result
    // left by an earlier test.
    void SetUp() override {
        RegisterFormTemplate();
        platform::ClearDialogScripts();
        platform::ClearShownMessageBoxes();
        platform::SetImeResult("");
    }
    void TearDown() override {
        platform::ClearDialogScripts();
        // Removes any keyboard hook the dialog installed.
        UnhookKeyboard();
    }
    // Runs the dialog modally; the script plays the user; returns the result.
    static INT_PTR Run(FormDialog& dlg, std::function<void(HWND)> script) {
        platform::AddDialogScript(std::move(script));
        return dlg.DoModal(0);
    }
    // Returns at most 255 characters of the control's text.
    static std::string Text(HWND dlg, int id) {
        char buffer[256];
        GetDlgItemTextA(dlg, id, buffer, sizeof buffer);
        return buffer;
    }
    // Selects the field's text and types over it, as the user does.
    static void TypeOver(HWND dlg, int id, const std::string& cp932) {
        HWND edit = GetDlgItem(dlg, id);
        platform::UserFocus(edit);
        SendMessage(edit, EM_SETSEL, 0, -1);
        platform::UserTypeText(edit, cp932);
    }
    // Moves the focus to the Cancel button, which leaves the field without clicking anything. Any
    // focus move is enough, so the id is not needed.
    static void Leave(HWND dlg, int id) {
        // The focus moves on to the OK button.
        (void)id;
        platform::UserFocus(GetDlgItem(dlg, kIdEdCancel));
    }
    static void Ok(HWND dlg) { platform::UserClick(GetDlgItem(dlg, kIdEdOk)); }
};

}  // namespace form
