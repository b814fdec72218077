// The record data sheets "ブロックデータ", "キャラデータ" and "アイテムデータ":
// modeless property sheets that edit one block, character or item record.
// The opener hands the sheet everything it works on (edit mode, the record,
// the palette and entry, what a commit and the close do in the stage
// editor); no page reads editor state to find its sheet.
//
// Edit modes: 0 a placed object, 1 a stage palette entry, 2 a common palette
// entry, 3 the project's default record. In modes 1 and 2 the sheet keeps a
// copy of the palette that the pages step through with "←"/"→"; OK or Apply
// writes the whole copy back, Cancel drops it.
#pragma once

#include <functional>
#include <vector>

#include "editor/dialogs/graphic_cell.h"
#include "engine/window/sheet.h"
#include "game/records/cond.h"
#include "game/records/ed_block.h"
#include "game/records/ed_chara.h"
#include "game/records/ed_item.h"
#include "game/records/stage_data.h"

// Kinds: kRecordBlock, kRecordChara, kRecordItem (graphic_cell.h).

// The stage editor's side of a sheet, filled by the opener.
struct RecordSheetLinks {
    std::function<void()> recordUndo;       // mode 0: one undo snapshot of the kind's layer
    std::function<void()> stageModified;    // modes 0 and 1
    std::function<void()> paletteModified;  // mode 2
    std::function<void()> afterEdit;        // the sheet was closed with OK or Cancel
};

// What a sheet edits.
template <class Record>
struct RecordSheetTarget {
    int mode = 0;
    Record* record = nullptr;                // the placed cell, palette entry or default record
    std::vector<Record>* palette = nullptr;  // modes 1 and 2: the palette of the entry
    int entry = 0;                           // modes 1 and 2: the entry's index
    cStageData* stage = nullptr;             // the open stage (inheritance refresh)
    int layer = 0;                           // the stage editor's layer when the sheet opened
    int* stageModifiedFlag = nullptr;        // set by dialogs that rename stage variables
};

// "No.%d" of the number into a static control.
void SetRecordNumberText(HWND label, int number);

// The page each kind's sheet opens on: the page it was on when last closed
// with OK, Apply or Cancel.
int& RememberedRecordPage(int kind);

// The copy buffer of the appearance-condition lists of the block page,
// character page 1 and item page 1: conditions copied in one sheet can be
// pasted in the next.
std::vector<cCond>& SharedCondCopyBuffer();

class cRecordPageBase;

// The sheet host without the record type: pages, remembered page, links.
class cRecordSheetBase : public cSheet {
public:
    cRecordSheetBase(int kind, int mode, cDialog* owner, cWindowGroup* group, RecordSheetLinks links);
    // No after-edit work when the sheet goes without the user closing it;
    // the sheet window goes first, then the pages in page order.
    ~cRecordSheetBase() override;

    // Registers the sheet with the window manager under the holder slot,
    // through which the manager deletes it once the user closed it.
    template <class Sheet>
    void Register(Sheet** slot) {
        if (windowManager) windowManager->AddSheet(this, slot);
    }

    int Kind() const { return kind_; }
    int Mode() const { return mode_; }
    // Modes 1 and 2: the index of the shown palette entry.
    int Entry() const { return entry_; }
    // Adds a made page (null: out of memory, noted for Build).
    void AddRecordPage(cRecordPageBase* page);
    // Creates the sheet window with the title and selects the remembered
    // page; false (after MemoryErrorQuit) when a page could not be made, or
    // when the window could not be made.
    bool Build(const char* titleUtf8);
    // The remembered page := the current page.
    void RememberPage();
    // The page of an index (null outside).
    cRecordPageBase* Page(int index) const;
    int PageCount() const { return static_cast<int>(recordPages_.size()); }
    // Run by the first page when its window goes.
    void RunAfterEdit();

    RecordSheetLinks links;

protected:
    int entry_ = 0;

private:
    int kind_;
    int mode_;
    bool failed_ = false;
    std::vector<cRecordPageBase*> recordPages_;
};

template <class Record>
class cRecordPage;

// A sheet over one record type: the shown record, the palette copy and the
// entry index that all its pages share, the hand-over and the commit.
template <class Record>
class cRecordSheet : public cRecordSheetBase {
public:
    cRecordSheet(int kind, cDialog* owner, cWindowGroup* group, const RecordSheetTarget<Record>& target,
                 RecordSheetLinks sheetLinks)
        : cRecordSheetBase(kind, target.mode, owner, group, std::move(sheetLinks)), target_(target) {
        shown_ = target.record;
        entry_ = target.entry;
        if ((target.mode == 1 || target.mode == 2) && target.palette) {
            copy_ = *target.palette;
            if (entry_ >= 1 && entry_ < static_cast<int>(copy_.size())) shown_ = &copy_[static_cast<std::size_t>(entry_)];
        }
    }

    // The record the sheet shows now (after stepping: an entry of the copy).
    Record* Shown() const { return shown_; }
    std::vector<Record>& PaletteCopy() { return copy_; }
    const RecordSheetTarget<Record>& Target() const { return target_; }

    // Moves the shown entry by step over 1 .. count-1 with wrap-around,
    // after the edited record went into the copy; false when there is no
    // entry to step to (not a palette entry, or a palette of entry 0 only).
    bool Step(const Record& edited, int step) {
        if ((Mode() != 1 && Mode() != 2) || copy_.size() < 2 || entry_ < 1 ||
            entry_ >= static_cast<int>(copy_.size()))
            return false;
        copy_[static_cast<std::size_t>(entry_)] = edited;
        const int last = static_cast<int>(copy_.size()) - 1;
        entry_ += step;
        if (entry_ < 1) entry_ = last;
        if (entry_ > last) entry_ = 1;
        shown_ = &copy_[static_cast<std::size_t>(entry_)];
        return true;
    }

    // The page-leave hand-over: the leaving page's record into every other
    // page's working record.
    virtual void SyncPages(Record& record, int fromPage);

    // Writes the first page's working record by edit mode.
    void Commit(const Record& work) {
        switch (Mode()) {
            case 0:
                if (links.recordUndo) links.recordUndo();
                if (target_.record) *target_.record = work;
                if (links.stageModified) links.stageModified();
                break;
            case 1:
            case 2:
                if (!target_.palette || entry_ < 1 || entry_ >= static_cast<int>(copy_.size())) break;
                copy_[static_cast<std::size_t>(entry_)] = work;
                *target_.palette = copy_;
                shown_ = &copy_[static_cast<std::size_t>(entry_)];
                if (target_.stage) {
                    if (Mode() == 1)
                        target_.stage->RefreshStageInherit(Kind());
                    else
                        target_.stage->RefreshCommonInherit(Kind());
                }
                if (Mode() == 1 && links.stageModified) links.stageModified();
                if (Mode() == 2 && links.paletteModified) links.paletteModified();
                break;
            default:
                if (target_.record) *target_.record = work;
                break;
        }
    }

private:
    RecordSheetTarget<Record> target_;
    Record* shown_ = nullptr;
    std::vector<Record> copy_;
};
