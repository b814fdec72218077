// A small owner dialog with a multi-select list, a single-select list and a
// name edit bound to the multi list's edit buffer, run modeless (with the
// window manager's accelerator translation) or modal (with the keyboard
// hook), and helpers that read what the list boxes show.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/dialogs/ctrl_element.h"
#include "editor/listctrl/ctrl_list.h"
#include "editor/listctrl/list_owner.h"
#include "engine/core/log.h"
#include "platform/input/keyboard_state.h"
#include "platform/win/builtin_controls.h"
#include "platform/win/dialog.h"
#include "platform/win/keyboard_hook.h"
#include "platform/win/menus.h"
#include "platform/win/message_box.h"
#include "platform/win/user_input.h"
#include "platform/win/window_backend.h"
#include "platform/thread/thread.h"

namespace lt {

constexpr WORD kDialogId = 400;
constexpr WORD kPageId = 401;
enum : WORD { kMulti = 3001, kSingle = 3002, kName = 3003 };

struct Item {
    std::string m_strName;
    int value = 0;
    bool operator==(const Item& o) const { return m_strName == o.m_strName && value == o.value; }
};

inline std::vector<Item> Items(std::initializer_list<const char*> names) {
    std::vector<Item> v;
    int n = 1;
    for (const char* s : names) v.push_back(Item{s, n++});
    return v;
}

inline std::vector<std::string> Names(const std::vector<Item>& items) {
    std::vector<std::string> v;
    for (const Item& i : items) v.push_back(i.m_strName);
    return v;
}

inline void NameRow(std::string& text, int, const Item& e) { FormatString(text, "%s", e.m_strName.c_str()); }

inline void RegisterListTemplate() {
    platform::DialogTemplate t;
    t.id = kDialogId;
    t.caption = "lists";
    t.cx = 230;
    t.cy = 140;
    const DWORD list = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
    // The sort style is left in on purpose: attaching clears it.
    t.items.push_back({"LISTBOX", "", kMulti, list | LBS_EXTENDEDSEL | LBS_SORT, 5, 5, 100, 80});
    t.items.push_back({"LISTBOX", "", kSingle, list, 110, 5, 100, 80});
    t.items.push_back({"EDIT", "", kName, WS_TABSTOP, 5, 90, 100, 12});
    t.items.push_back({"BUTTON", "OK", kIdEdOk, BS_DEFPUSHBUTTON, 120, 120, 40, 14});
    t.items.push_back({"BUTTON", "Cancel", kIdEdCancel, 0, 170, 120, 40, 14});
    platform::RegisterDialogTemplate(t);
    // The same as a page of a property sheet.
    t.id = kPageId;
    t.style = WS_CHILD;
    platform::RegisterDialogTemplate(t);
}

class ListOwner : public cListDialog {
public:
    // A dialog, or (page set) a page of a property sheet.
    explicit ListOwner(cWindowGroup* group = nullptr, bool page = false)
        : cListDialog(page ? kPageId : kDialogId, nullptr, page ? 2 : 1, group) {
        DialogClass<ListOwner>::Attach(this);
        storeOnChange = 1;
    }
    ~ListOwner() override { DialogClass<ListOwner>::Detach(this); }

    // Binds the multi list (and, with single set, the single list) as the
    // owner's constructor would.
    void BindMulti(int prefix, int minimum, int maximum, int first, int separator, bool withSource = true,
                   bool withEdit = true) {
        multi.desc.Set(kMulti, withSource ? &source : nullptr, &work, withEdit ? &edit : nullptr, 1, &NameRow, prefix,
                       minimum, maximum, first, separator, 0);
        useMulti = true;
    }
    void BindSingle(int prefix, int minimum, int maximum, int first, int separator, bool withSource = true,
                    bool withEdit = true) {
        single.desc.Set(kSingle, withSource ? &source2 : nullptr, &work2, withEdit ? &edit2 : nullptr, 0, &NameRow,
                        prefix, minimum, maximum, first, separator, 0);
        useSingle = true;
    }

    void OnInitDialog(WPARAM w, LPARAM l) override {
        cListDialog::OnInitDialog(w, l);
        if (useMulti) AddList(multi);
        if (useSingle) AddList(single);
        if (useMulti) {
            SizeCtrls(names, 1);
            names[0].SetParam(kName, &edit.m_strName, 32, 0);
            AddCtrls(names);
            editList = &multi;
        }
        if (setup) setup(*this);
        LoadControls();
        ready = 1;
    }
    void OnOwnerCommand(WPARAM w, LPARAM) override {
        seen.push_back(w);
        if (onCommand) onCommand(*this);
    }
    void OnListChanged(cCtrlListBase* list) override { changedLists.push_back(list); }

    std::vector<Item> source, work, source2, work2;
    Item edit, edit2;
    cCtrlList<Item> multi, single;
    CtrlVector<cCtrlText> names;
    bool useMulti = false, useSingle = false;
    std::function<void(ListOwner&)> setup;
    std::function<void(ListOwner&)> onCommand;
    std::vector<WPARAM> seen;
    std::vector<cCtrlListBase*> changedLists;
};

inline std::vector<std::string> Rows(HWND list) {
    std::vector<std::string> rows;
    auto n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        char buffer[512] = {};
        SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
        rows.emplace_back(buffer);
    }
    return rows;
}

// The rows the list box shows as selected.
inline std::vector<int> Selected(HWND list) {
    std::vector<int> rows;
    auto n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i)
        if (SendMessage(list, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0) rows.push_back(i);
    return rows;
}

inline const std::string kDashes(64, '-');

struct Click {
    int row;
    bool shift, ctrl;
};

class ListTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterListTemplate();
        platform::ClearDialogScripts();
        platform::ClearShownMessageBoxes();
        platform::ReleaseAllKeys();
        platform::ScriptPopupMenu({});
        HookCtrlHeld = 0;
        beeps_ = platform::MessageBeepCount();
    }
    void TearDown() override {
        platform::ClearDialogScripts();
        platform::ReleaseAllKeys();
        UnhookKeyboard();
        HookCtrlHeld = 0;
        StopFlag = 0;
    }
    int Beeps() const { return platform::MessageBeepCount() - beeps_; }
    void ResetBeeps() { beeps_ = platform::MessageBeepCount(); }
    // Opens the owner modeless in the window group and makes it active.
    void Open(ListOwner& dlg) {
        dlg.CreateModeless(0, 1);
        ASSERT_TRUE(IsWindow(dlg.hWnd));
        SetActiveWindow(dlg.hWnd);
    }
    // A command from a control of the owner, as Windows sends it.
    static void Command(ListOwner& dlg, WORD id, WORD code) {
        SendMessage(dlg.hWnd, WM_COMMAND, MAKEWPARAM(id, code), 0);
    }
    // Runs the posted messages, offering each to the window manager first.
    void Pump() {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            if (!group_.PreTranslate(&m)) DispatchMessage(&m);
    }
    static void PumpModal() {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    }

    cWindowGroup group_;
    int beeps_ = 0;
};

}  // namespace lt
