/*
 * Opens the database window and the three record data sheets for the stage editor, each into its
 * own slot on the opener. Open dispatches on the sheet kind. OpenRecordData reads the sheet edit
 * mode and the edited record from the stage edit state, and for modes 1 and 2 finds the record's
 * index in the stage or common palette, refusing when it is not there. The sheet gets callbacks
 * that record undo, set the stage and palette modified flags and, after an edit, point the edited
 * record at the sheet's current entry before the layer's after-edit hook runs. Each open deletes
 * what the slot held first, and a failed page creation empties the slot again.
 */
#include "editor/app/database_opener.h"

#include <new>

#include "editor/app/stage_edit_state.h"
#include "editor/app/stage_editor_window.h"
#include "editor/database/database_window.h"
#include "editor/database/record_data_sheets.h"
#include "editor/dialogs/ctrl_element.h"
#include "engine/core/log.h"
#include "game/records/palette_data.h"
#include "platform/win/message_box.h"

namespace {

// The index of a record within a palette, -1 when it is not one of its
// entries.
template <class Record>
int IndexIn(const Record* record, const std::vector<Record>& palette) {
    // The index comes from pointer comparison against the vector's storage: a record at data() + 2
    // gives 2, while null, an empty palette or an address outside the storage gives -1.
    if (!record || palette.empty() || record < palette.data() || record >= palette.data() + palette.size()) return -1;
    return static_cast<int>(record - palette.data());
}

// The after-edit hook of the kind's layer.
void RunAfterEditHook(cStageEditorWindow& owner, int kind) {
    switch (kind) {
        case kRecordBlock: owner.OnBlockDataEdited(); break;
        case kRecordChara: owner.OnCharaDataEdited(); break;
        // Any kind other than block or character runs the item hook.
        default: owner.OnItemDataEdited(); break;
    }
}

// Opens the sheet of one record kind on what the stage edit state holds:
// edit mode, the record and, for a palette entry, its palette and index.
template <class Sheet, class Record>
bool OpenRecordData(Sheet*& slot, int kind, cStageEditorWindow& owner, cWindowGroup& group, Record*& edited,
                    std::vector<Record>& stagePalette, std::vector<Record>& commonPalette) {
    cStageEditState& state = StageEditState;
    RecordSheetTarget<Record> target;
    target.mode = state.m_nSheetEditMode;
    target.record = edited;
    target.stage = &CurrentStage;
    target.layer = state.m_nLayer;
    target.stageModifiedFlag = &state.m_bStageModified;
    // Modes 1 and 2 edit a palette entry (1 the stage palette, 2 the common one). Modes 0 and 3
    // pass with no palette, and any other mode fails.
    if (target.mode == 1 || target.mode == 2) {
        target.palette = target.mode == 1 ? &stagePalette : &commonPalette;
        target.entry = IndexIn<Record>(edited, *target.palette);
        if (target.entry < 0) return false;
    } else if (target.mode < 0 || target.mode > 3) {
        return false;
    }
    // This check comes after the mode checks, so modes 0 and 3 also need a record.
    if (!target.record) return false;
    // The after-edit callback captures this by value. It is null outside modes 1 and 2, which
    // skips the repointing there.
    std::vector<Record>* palette = target.palette;
    RecordSheetLinks links;
    links.recordUndo = [&owner, kind] { owner.RecordUndoForLayer(kind); };
    links.stageModified = [] { StageEditState.m_bStageModified = 1; };
    links.paletteModified = [] { StageEditState.m_bPaletteModified = 1; };
    // slot and edited are captured by reference, so the callback reads whatever sheet the slot
    // holds when it runs and writes the edited pointer in place.
    links.afterEdit = [&owner, &slot, &edited, palette, kind] {
        // The placement record follows the entry the sheet was last on.
        if (slot && palette && slot->Entry() >= 0 && slot->Entry() < static_cast<int>(palette->size()))
            edited = &(*palette)[static_cast<std::size_t>(slot->Entry())];
        RunAfterEditHook(owner, kind);
    };
    // Any sheet still in the slot is deleted before the new one is built, so one sheet of each
    // kind exists at a time.
    SafeDelete(slot);
    auto* sheet = new (std::nothrow) Sheet(&owner, &group, target, std::move(links), &slot);
    if (!sheet) {
        MemoryErrorQuit();
        return false;
    }
    // The sheet is stored before CreatePages, so the slot holds it while its pages are made. On
    // failure SafeDelete is applied to the same slot.
    slot = sheet;
    if (!sheet->CreatePages()) {
        SafeDelete(slot);
        return false;
    }
    return true;
}

}  // namespace

bool cDatabaseOpener::Open(RecordSheet sheet, cStageEditorWindow& owner, cWindowGroup& group) {
    cStageEditState& s = StageEditState;
    cStageData& stage = CurrentStage;
    switch (sheet) {
        case RecordSheet::kDatabase: return OpenDatabase(owner, group);
        case RecordSheet::kBlockData:
            return OpenRecordData(blockSheet, kRecordBlock, owner, group, s.m_pEditBlock, stage.m_vPaletteBlock,
                                  CommonPalette.m_vBlock);
        case RecordSheet::kCharaData:
            return OpenRecordData(charaSheet, kRecordChara, owner, group, s.m_pEditChara, stage.m_vPaletteChara,
                                  CommonPalette.m_vChara);
        case RecordSheet::kItemData:
            return OpenRecordData(itemSheet, kRecordItem, owner, group, s.m_pEditItem, stage.m_vPaletteItem,
                                  CommonPalette.m_vItem);
    }
    // A sheet value outside the four cases falls out of the switch to a beep and false.
    MessageBeep(MB_OK);
    return false;
}

bool cDatabaseOpener::OpenDatabase(cStageEditorWindow& owner, cWindowGroup& group) {
    SafeDelete(window);
    auto* w = new (std::nothrow) cDatabaseWindow(1, &owner, &group, &window);
    if (!w) {
        MemoryErrorQuit();
        return false;
    }
    window = w;
    cStageEditorWindow* stage = &owner;
    // After an edit in the database window, the stage editor is told that the animation sets
    // changed.
    w->afterEdit = [stage] { stage->OnAnimeSetChanged(); };
    if (!w->CreatePages()) {
        SafeDelete(window);
        return false;
    }
    return true;
}

void cDatabaseOpener::Tick() {
    // Only the database window is ticked, and only while its slot holds it; the record sheets are
    // not ticked here.
    if (window) window->Tick(1);
}

void cDatabaseOpener::RepaintPaletteSheet(int isStage, int kind) {
    cRecordSheetBase* sheet = nullptr;
    switch (kind) {
        case kRecordBlock: sheet = blockSheet; break;
        case kRecordChara: sheet = charaSheet; break;
        case kRecordItem: sheet = itemSheet; break;
        // A kind outside the three redraws nothing.
        default: return;
    }
    // Modes 1 and 2: opened on an entry of the stage or the common palette.
    if (!sheet || !sheet->hSheet || !IsWindow(sheet->hSheet) || sheet->Mode() != (isStage ? 1 : 2)) return;
    sheet->RedrawCurPage();
}

bool cDatabaseOpener::Animating() { return window && window->Animating(); }

void cDatabaseOpener::CloseAll() {
    SafeDelete(window);
    SafeDelete(blockSheet);
    SafeDelete(charaSheet);
    SafeDelete(itemSheet);
}

void InstallDatabaseOpener() {
    // As a function-local static, the opener lives until the program exits, and the same object is
    // installed however often this runs.
    static cDatabaseOpener opener;
    InstallRecordSheetOpener(&opener);
}
