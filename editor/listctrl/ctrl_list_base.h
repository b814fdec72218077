// The list editing control's side that does not depend on the element type:
// the rows of the list box, the selection (single or extended), the redraw
// protocol and the commands that reach the list from keys, accelerator
// tables and its popup menu. cCtrlList<T> adds the containers and the
// editing operations.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/window/ctrl.h"
#include "platform/win/menus.h"

class cDialog;
class cWindowGroup;

// What a dialog that edits one element is made from: its id, the list's
// owner dialog as parent, the edit context (form 2, else null), the window
// manager, the anchor control and the centre flag.
struct ListDialogRequest {
    WORD dialogId = 0;
    cDialog* parent = nullptr;
    void* context = nullptr;
    cWindowGroup* group = nullptr;
    cCtrl* anchor = nullptr;
    int center = 0;
};
// Makes the dialog (window kind 1); null when it cannot be made.
using ListDialogMaker = std::function<cDialog*(const ListDialogRequest&)>;

// The editing dialogs that other parts of the editor register by dialog id.
void RegisterListDialog(WORD dialogId, ListDialogMaker maker);
const ListDialogMaker* FindListDialog(WORD dialogId);

// The seven editing operations, in the order of every command id list.
enum ListOp { kListCut = 0, kListCopy, kListPaste, kListAppend, kListInsert, kListClear, kListDelete, kListOpCount };
using ListCmdIds = std::array<WORD, kListOpCount>;

// Ids the list answers before the owner sets its own.
inline constexpr ListCmdIds kDefaultAccelIds = {40009, 40001, 40007, 40002, 40033, 40008, 40032};
inline constexpr ListCmdIds kDefaultMenuIds = {40038, 40039, 40040, 0, 40042, 40041, 40043};

// The window property through which the list box finds its control.
inline constexpr const char* kCtrlListProp = "CTRL_LIST_CLASS";

class cCtrlListBase : public cCtrl {
public:
    cCtrlListBase();
    ~cCtrlListBase() override;

    // Control base.
    void Redraw() override { SyncSel(); }
    void OnCommit() override { OnKillFocus(); }
    void OnKeyDown(int key, LPARAM keyData, int ctrlHeld) override;

    // Row display.
    void Refill();
    // The text of element index's row, numbered with digits when the list
    // numbers its rows (RowDigits); valid until the next call.
    const std::string& RowText(int index, int digits);
    int RowDigits() const;
    void SyncSel();

    // Selection.
    void SetSel(int row, int load);
    void ResetSel(int row, int load);
    void SelectNext(int load);
    int OnSelChange();
    int SelectAtPoint(POINT screen);
    int GetSelIndex() const;
    int GetSelDataIndex() const;
    int GetCaretIndex() const;
    int GetAnchorIndex() const;
    void OnKillFocus();
    int IsSeparatorRow(int row) const;
    // The list box's row count.
    int GetCount() const;
    // Data rows plus the separator row, from the working copy.
    int RowCount() const { return ElementCount() - firstIndex + separatorRow; }

    // Commands.
    void SetAccelIdList(const ListCmdIds& ids) { accelIds = ids; }
    void SetMenuIdList(const ListCmdIds& ids) { menuIds = ids; }
    int SetAccelIds(int tableId, int mode, int group);
    int SetMenuIds(int menuId, int mode, int group);
    int SetupCommands(int tableId, int menuId, int mode, int group);
    void SetAccel(int tableId, const ListCmdIds& ids);
    void SetMenu(int menuId, const ListCmdIds& ids);
    int OnAccelCommand(WPARAM wParam) { return RunCommand(accelIds, wParam); }
    int OnMenuCommand(WPARAM wParam) { return RunCommand(menuIds, wParam); }
    // 1 once the owner set up commands (SetupCommands, SetAccel or SetMenu).
    int HasCommands() const { return commandsSet; }

    // Editing an element in a dialog: nothing (0) without a selected data
    // row; group mode 1 hides and 2 disables the window manager's windows
    // meanwhile; the dialog is made, kept in the holder while it runs, and
    // deleted; a confirmed dialog rebuilds the rows. The dialog's result.
    int EditWithDialog(const ListDialogMaker& make, const ListDialogRequest& request, int groupMode,
                       const std::function<void(cDialog*)>& holder = nullptr);
    // The same with the dialog registered for the id; 0 when there is none.
    int EditByRegisteredDialog(WORD dialogId, void* context, cWindowGroup* group, int groupMode, int center,
                               cCtrl* anchor);
    // The anchor a dialog gets: the given one, else the list when centred.
    cCtrl* DialogAnchor(cCtrl* given, int center) { return given ? given : (center ? this : nullptr); }

    // Element-type side.
    virtual int ElementCount() const = 0;
    virtual int LoadEditBuffer() = 0;
    virtual int StoreEditBuffer() = 0;

    std::int32_t curRow = -1;
    std::int32_t anchorRow = -1;
    std::vector<std::int32_t> selFlags;
    std::int32_t keptRow = -1;
    std::vector<std::int32_t> keptFlags;
    std::int32_t topRow = 0;
    std::int32_t containerKind = 1;
    std::int32_t multi = 0;
    std::int32_t numberPrefix = 0;
    std::int32_t minCount = 0;
    std::int32_t maxCount = 0;
    std::int32_t allowNoSel = 0;
    std::int32_t firstIndex = 0;
    std::int32_t separatorRow = 0;
    ListCmdIds accelIds = kDefaultAccelIds;
    ListCmdIds menuIds = kDefaultMenuIds;
    std::string separatorText;
    // The first submenu of the popup menu loaded last; owned.
    HMENU popupMenu = nullptr;
    WNDPROC prevProc = nullptr;

protected:
    // The row text of element index (the callback's text, without number).
    virtual void ElementText(std::string& text, int index) = 0;
    // Copies the default element into the edit buffer (if there is one).
    virtual void LoadDefault() = 0;
    // Copies element index into the edit buffer (if there is one).
    virtual void LoadElement(int index) = 0;
    virtual int HasEditBuffer() const = 0;
    // Runs one of the seven operations; its result.
    virtual int RunOperation(int op) = 0;

    // The list box subclassed once; LBS_SORT cleared.
    void Subclass();
    // A flag of the selection (checked access).
    std::int32_t& Flag(int row);
    int FlagCount() const { return static_cast<int>(selFlags.size()); }
    int AnyFlagSet() const;
    void ResizeFlags(int n);
    // Writes the selection flags into a multi-select list box: the same
    // selection as one LB_SETSEL a flag, with a message for the selected
    // rows only where the flags cover every row.
    void ApplyFlags();

private:
    // The accelerator table registered for the list box with the owner; the
    // popup menu loaded (the one before destroyed).
    void RegisterTable(int tableId);
    void LoadPopupMenu(int menuId);
    int RunCommand(const ListCmdIds& ids, WPARAM wParam);
    static LRESULT CtrlListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    int commandsSet = 0;
    HMENU menuRoot_ = nullptr;
    // The list box that carries the subclass procedure.
    HWND subclassed_ = nullptr;
    std::string rowText_;
    std::string numberText_;
    std::string line_;
    std::vector<int> selRows_;
};
