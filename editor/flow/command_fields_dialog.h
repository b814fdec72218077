// The base of the command dialogs that bind fields of every width: the
// vectors of the wait dialogs plus byte and floating edits, byte combos,
// int check boxes, texts and buttons. It looks controls up by id without
// the fatal path (a template may lack an item that its class binds), reads
// values as the controls show them, and routes commands: a refused OK
// keeps the dialog open, a dialog's own items may replace the refresh.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "editor/flow/wait_turn_jump_dialogs.h"

class cCmdFieldsDialog : public cCmdTimedDialog {
public:
    using cCmdTimedDialog::cCmdTimedDialog;

    // Registers every vector, loads, refreshes once, runs AfterLoad and
    // sets the ready flag.
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    void OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The registered control with the item id; null when there is none.
    cCtrl* Ctrl(WORD id) const;

protected:
    // Extra steps once the controls are loaded, before the ready flag.
    virtual void AfterLoad() {}
    // Whether OK may write (a refusal has told the user why).
    virtual bool AcceptOk() { return true; }
    // After OK has written every control.
    virtual void AfterOk() {}
    // A command of one of the dialog's own items once ready; true when it
    // took the place of the refresh.
    virtual bool OnItemCommand(WORD /*id*/, WORD /*code*/) { return false; }

    // Appends a bound control (before the window exists).
    template <class C, class... Args>
    void Bind(CtrlVector<C>& elements, Args&&... args) {
        elements.emplace_back();
        elements.back().SetParam(std::forward<Args>(args)...);
    }
    // Parallel flag, time and its clone factor.
    void BindParallelAndTime();
    // The animation combo over the numbered animations; the sound combo over
    // the numbered sounds with the off-screen check box.
    void BindAnimeList();
    void BindSoundList();

    void Enable(WORD id, int flag);
    void Enable(std::initializer_list<WORD> ids, int flag);
    void Show(WORD id, int show);
    int Checked(WORD id) const;
    void SetChecked(WORD id, int checked);
    // The position chosen in a combo box; -1 without one.
    int Choice(WORD id) const;
    // The value an edit would store now.
    template <class T>
    T EditNow(CtrlVector<cCtrlEditVal<T>>& edits, WORD id) {
        for (auto& e : edits)
            if (e.ctrl.id == id) return Clamp(e.ctrl.Parse(), e.ctrl.minimum, e.ctrl.maximum);
        return T{};
    }
    template <class T>
    cCtrlEditVal<T>* EditAt(CtrlVector<cCtrlEditVal<T>>& edits, WORD id) {
        for (auto& e : edits)
            if (e.ctrl.id == id) return &e.ctrl;
        return nullptr;
    }

    CtrlVector<cCtrlCheck<int>> intChecks;
    CtrlVector<cCtrlEditVal<char>> edits8;
    CtrlVector<cCtrlEditVal<double>> editsF;
    CtrlVector<cCtrlCombo<char>> combos8;
    CtrlVector<cCtrlText> texts;
    CtrlVector<cCtrlButton> buttons;

private:
    template <class T>
    static T Clamp(T v, T lo, T hi) {
        return v < lo ? lo : (v > hi ? hi : v);
    }
};

// A byte field as the char the byte controls bind.
inline char* ByteField(std::int8_t& field) { return reinterpret_cast<char*>(&field); }
