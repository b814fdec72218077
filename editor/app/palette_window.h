// The palette windows: the block, character or item entries of the common
// palette or of the open stage's palette as a grid of 32 x 32 pictures.
// Clicking an entry makes it the pattern the stage tools place; the tool
// bar chooses the pen and what a right click does; a right click opens the
// entry's record sheet or the entry menu (edit, cut, copy, paste, insert,
// delete); the window's menu changes the number of entries and opens the
// data move dialog.
#pragma once

#include <string>
#include <vector>

#include "editor/app/stage_editor_window.h"
#include "editor/dialogs/graphic_cell.h"
#include "engine/window/ctrl_picture.h"
#include "engine/window/dialog.h"
#include "game/records/ed_block.h"
#include "game/records/ed_chara.h"
#include "game/records/ed_item.h"

constexpr int kPaletteCell = 32;
constexpr int kPaletteColumns = 8;
constexpr int kPaletteDrawnRows = 30;
// "The end" for the entry commands: clamped to the last position.
constexpr int kPaletteEnd = 9999;

// The three entry lists of one palette.
struct PaletteLists {
    std::vector<cEdBlock>* blocks = nullptr;
    std::vector<cEdChara>* charas = nullptr;
    std::vector<cEdItem>* items = nullptr;
};

class cPaletteWindow : public cDialog {
public:
    // isStage: 0 common palette, 1 stage palette; kind: 0 block,
    // 1 character, 2 item.
    cPaletteWindow(cStageEditorWindow& owner, cWindowGroup* group, PaletteLists lists, int isStage, int kind);
    ~cPaletteWindow() override;

    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnLButtonDown(WPARAM wParam, LPARAM lParam) override;
    void OnRButtonDown(WPARAM wParam, LPARAM lParam) override;
    LRESULT MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    // The selected entry becomes pattern cell 0, inheriting from it.
    void SetPattern();
    // Presses the button of the mode in this window and in the other
    // palette window of the same kind.
    void SyncPenButtons(int mode);
    void SyncRightClickButtons(int mode);

    int IsStage() const { return isStage_; }
    int Kind() const { return kind_; }
    int Count() const;
    int ScrollTop() const { return scrollTop_; }
    // The entry under a point of the view.
    int EntryAt(int x, int y) const;
    // The status bar's text (code page 932).
    std::string StatusText() const;

    // Entry operations (the entry menu's commands call them).
    void EditEntry(int index);
    void CopyEntry(int index, bool cut);
    void PasteEntry(int index);
    // Inserts a new default entry before index (past the end: appends);
    // the position it took.
    int InsertNewEntry(int index);
    void InsertCopiedEntry(int index);
    void DeleteEntry(int index);
    void ChangeCount();
    void MoveData();
    // Height limits and the scroll range after the count changed.
    void FitHeight();

    // The palette window of a slot, or the other one of the same kind.
    static cPaletteWindow* OfSlot(cStageEditorWindow& owner, int isStage, int kind);

private:
    void Select(int index);
    void ShowEntryMenu();
    void AfterEntryCommand(WORD command);
    void OnSize();
    void UpdateScrollBar();
    void PressButtons(const WORD* buttons, int count, int mode);
    void OnWheel(WPARAM wParam);
    // Everything the picture shows depends on, into key.
    void BuildPaintKey(GraphicKey& key) const;
    // Re-applies inheritance of the common palette and the open stage.
    void ReapplyAll();

    cStageEditorWindow& owner_;
    PaletteLists lists_;
    int isStage_;
    int kind_;
    int instance_;
    int scrollTop_ = 0;
    HMENU entryMenu_ = nullptr;
    // What the picture was last drawn from, and the status text last set:
    // a repaint that would draw the same leaves them as they are.
    GraphicKey paintKey_, nextKey_;
    std::string statusShown_;
    HWND statusBarSet_ = nullptr;
};

// Makes the windows of the stage window's palette slots; installed with
// InstallPaletteWindows.
cDialog* MakePaletteWindow(int slot, cStageEditorWindow& owner);
void InstallPaletteWindows();
