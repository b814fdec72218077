/*
 * Builds the two pages of the project options sheet and the sheet that owns them. Each page
 * constructor binds its controls to fields of the process-wide PrjOption. OnInitDialog attaches
 * and loads those controls once the window exists, and Apply saves both pages back into PrjOption
 * before writing the options file. The general page routes the sheet's PSN_APPLY through its
 * owner's Apply and runs the owner's afterEdit hook when its window is destroyed. Its three record
 * buttons point StageEditState at one of PrjOption's default records and open a record sheet
 * through the installed opener.
 */
#include "editor/app/project_options_sheet.h"

#include <new>

#include "editor/app/record_sheet_seam.h"
#include "editor/app/stage_edit_state.h"
#include "editor/app/stage_editor_window.h"
#include "editor/database/database_window.h"
#include "editor/database/page_file_choice.h"
#include "editor/database/page_items.h"
#include "editor/dialogs/editor_project.h"
#include "game/records/project_paths.h"
#include "platform/sys/text.h"
#include "platform/win/message_box.h"

namespace {

const FileChoiceRequest kGameChoice{".\\", "ゲームプログラムの選択", "ExeFile ( *.exe )", "*.exe", "exe"};
// Only the "ステージ→配置" context uses the stage list; the two other contexts use the common one.
const char* const kKindCommon[] = {"継承しない", "コモンパレット", ""};
const char* const kKindStage[] = {"継承しない", "ステージパレット", ""};
// "ステージ→配置" stores 0 or 2.
const std::vector<int> kStageKindValues = {0, 2};

}  // namespace

// "全般".

cProjectOptionGeneralPage::cProjectOptionGeneralPage(WORD dialogId, cWindow* parent, cWindowGroup* group)
    : cSettingsPage(dialogId, parent, group) {
    // Registration is guarded by call_once, so each page constructor can call it and be sure its
    // layout exists before the window is made.
    RegisterProjectOptionTemplates();
    DialogClass<cProjectOptionGeneralPage>::Attach(this);
    cPrjOption& o = PrjOption;
    SizeCtrls(ints, 1);
    ints[0].SetParam(kInterval, &o.m_nBackupInterval, 0, 999, kIntervalSpin, 1);
    SizeCtrls(texts, 1);
    texts[0].SetParam(kGamePath, &o.m_strGamePath, 260, 0);
    SizeCtrls(checks, 2);
    checks[0].SetParam(kAutoGamePath, &o.m_nAutoGamePath);
    checks[1].SetParam(kBackup, &o.m_nBackupOnStart);
    SizeCtrls(combos, 1);
    combos[0].SetParam(kOldStage, &o.m_nOldStage, Cp932Items(OldStageHandlingNames), 0);
    SizeCtrls(buttons, 4);
    buttons[0].SetParam(kBlock);
    buttons[1].SetParam(kChara);
    buttons[2].SetParam(kItem);
    buttons[3].SetParam(kBrowse);
}

cProjectOptionGeneralPage::~cProjectOptionGeneralPage() { DialogClass<cProjectOptionGeneralPage>::Detach(this); }

void cProjectOptionGeneralPage::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    // While ready is 0, cSettingsPage passes commands straight to cDialog, so loading values
    // raises no change notice; ready becomes 1 only after the controls hold PrjOption's values and
    // the enable rules have run.
    ready = 0;
    cDialog::OnInitDialog(wParam, lParam);
    AddCtrls(ints);
    AddCtrls(texts);
    AddCtrls(checks);
    AddCtrls(combos);
    AddCtrls(buttons);
    LoadControls();
    UpdateEnables();
    ready = 1;
}

void cProjectOptionGeneralPage::UpdateEnables() {
    if (!hWnd) return;
    EnableCtrl(texts, kGamePath, IsDlgButtonChecked(hWnd, kAutoGamePath) != BST_CHECKED);
    EnableCtrl(ints, kInterval, IsDlgButtonChecked(hWnd, kBackup) == BST_CHECKED);
}

void cProjectOptionGeneralPage::OnBuiltCommand(WPARAM wParam, LPARAM) {
    const WORD item = LOWORD(wParam);
    // Only button clicks get this page's handling; every other notification is left to the base
    // class.
    if (HIWORD(wParam) != BN_CLICKED) return;
    if (item == kBrowse) {
        std::string path;
        // The chosen path goes into the edit control only; PrjOption takes it when Apply saves the
        // controls.
        if (ChooseProjectFile(hWnd, kGameChoice, &path) == kFileChosen) texts[0].ctrl.SetString(path);
    } else if (item == kBlock || item == kChara || item == kItem) {
        OpenDefaultRecord(item);
    }
}

void cProjectOptionGeneralPage::OpenDefaultRecord(WORD button) {
    // The page must sit in the stage editor window and have a window group, since the record sheet
    // hides and disables that group; otherwise it only beeps.
    auto* stageWindow = dynamic_cast<cStageEditorWindow*>(parentObject);
    if (!stageWindow || !Group()) {
        MessageBeep(MB_OK);
        return;
    }
    cStageEditState& state = StageEditState;
    // Mode 3 tells the record sheet it is editing a default record of the project options.
    state.m_nSheetEditMode = 3;
    // Block data is the fallback; OnBuiltCommand calls this only for the three record buttons, so
    // the final else is the item button.
    RecordSheet sheet = RecordSheet::kBlockData;
    if (button == kBlock) {
        // The edit pointer targets the default record inside PrjOption itself, not a copy.
        state.m_pEditBlock = &PrjOption.m_DefBlock;
    } else if (button == kChara) {
        state.m_pEditChara = &PrjOption.m_DefChara;
        sheet = RecordSheet::kCharaData;
    } else {
        state.m_pEditItem = &PrjOption.m_DefItem;
        sheet = RecordSheet::kItemData;
    }
    // The record sheet disables the editor's windows until it closes; this
    // page stays in view beneath it.
    if (OpenRecordSheet(sheet, *stageWindow, *Group()) && hWnd) ShowWindow(hWnd, SW_SHOW);
}

bool cProjectOptionGeneralPage::OnApplyNotice(LONG_PTR& answer) {
    // A failed Apply answers PSNRET_INVALID_NOCHANGEPAGE so the sheet stays open; with no owner
    // the notice is accepted. The inheritance page does not answer PSN_APPLY, so this page's
    // answer covers both.
    answer = owner && !owner->Apply() ? PSNRET_INVALID_NOCHANGEPAGE : PSNRET_NOERROR;
    return true;
}

void cProjectOptionGeneralPage::OnPageDestroyed() {
    // The sheet's destructor clears afterEdit before destroying its windows, so the hook runs only
    // when the sheet is closed by the user, not when it is torn down.
    if (owner && owner->afterEdit) owner->afterEdit();
}

// "継承のデフォルト".

cInheritDefaultsPage::cInheritDefaultsPage(WORD dialogId, cWindow* parent, cWindowGroup* group)
    : cSettingsPage(dialogId, parent, group) {
    RegisterProjectOptionTemplates();
    DialogClass<cInheritDefaultsPage>::Attach(this);
    cPrjOption& o = PrjOption;
    // The binding loop below takes the address of flags[g] for every group index g, so each flag
    // vector must already be at least as long as its row table.
    o.PadInheritFlags();
    SizeCtrls(checks, kInheritCheckCount);
    // k runs on across all three binds: for each type, contexts 0 to 2, then groups. It ends at 3
    // times the summed group counts, the 183 check boxes sized just above.
    std::size_t k = 0;
    auto bind = [&](const auto& rows, int type) {
        for (int ctx = 0; ctx < 3; ++ctx) {
            std::vector<std::uint8_t>& flags = o.m_bbDefInherit[ctx][type];
            for (std::size_t g = 0; g < rows.size(); ++g)
                checks[k++].SetParam(rows[g][static_cast<std::size_t>(ctx)], &flags[g]);
        }
    };
    bind(kBlockInheritChecks, kInheritBlock);
    bind(kCharaInheritChecks, kInheritChara);
    bind(kItemInheritChecks, kInheritItem);
    SizeCtrls(combos, 9);
    std::size_t c = 0;
    // Combos are laid out context-major: combo index is ctx * 3 + type, so context 2, type 1 is
    // combo 7.
    for (int ctx = 0; ctx < 3; ++ctx)
        for (int type = 0; type < 3; ++type) {
            auto& combo = combos[c++];
            const bool stage = ctx == kCtxStagePlaced;
            combo.SetParam(kInheritKindCombos[ctx][type], &o.m_nDefKind[ctx][type],
                           Cp932Items(stage ? kKindStage : kKindCommon), 0);
            // Only the stage-placed context gets the value list, so its two items store 0 and 2
            // (kStageKindValues).
            if (stage) combo.param.values = &kStageKindValues;
        }
}

cInheritDefaultsPage::~cInheritDefaultsPage() { DialogClass<cInheritDefaultsPage>::Detach(this); }

void cInheritDefaultsPage::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    ready = 0;
    cDialog::OnInitDialog(wParam, lParam);
    AddCtrls(checks);
    AddCtrls(combos);
    LoadControls();
    ready = 1;
}

// The sheet.

cProjectOptionSheet::cProjectOptionSheet(cDialog* owner, cWindowGroup* group, cProjectOptionSheet** slot)
    : cSheet(1, owner, group) {
    identity = this;
    // Without a group the sheet is not registered and the slot is left untouched.
    if (group) group->AddSheet(this, slot);
}

cProjectOptionSheet::~cProjectOptionSheet() {
    // DestroyWindow below destroys the pages too, and the general page's WM_DESTROY would
    // otherwise run afterEdit during teardown.
    afterEdit = nullptr;
    DestroyWindow();
    // The windows go first so no page is deleted while its window can still receive messages.
    delete generalPage;
    delete inheritPage;
}

bool cProjectOptionSheet::CreatePages() {
    // With nothrow a failed allocation yields null. A page that was made before the failure stays
    // in its member and is deleted by the destructor.
    generalPage = new (std::nothrow) cProjectOptionGeneralPage(kIdProjectOptionGeneralPage, parentDialog, windowManager);
    inheritPage = new (std::nothrow) cInheritDefaultsPage(kIdInheritDefaultsPage, parentDialog, windowManager);
    if (!generalPage || !inheritPage) {
        MemoryErrorQuit();
        return false;
    }
    // Only the general page gets an owner, because it alone answers PSN_APPLY for the sheet.
    generalPage->owner = this;
    AddPage(generalPage);
    AddPage(inheritPage);
    if (!Create()) return false;
    // The temporary string from the conversion lives until the end of the full expression, so its
    // pointer stays valid for the whole SendMessage call.
    SendMessage(hSheet, PSM_SETTITLEA, 0,
                reinterpret_cast<LPARAM>(platform::Utf8ToCp932("プロジェクトオプション").c_str()));
    return true;
}

bool cProjectOptionSheet::Apply() {
    // A page never shown has no controls attached and stores nothing.
    generalPage->SaveControls();
    inheritPage->SaveControls();
    if (StopFlag.load()) return true;  // nothing is written while the editor stops
    const char* path = ProjectPathTable[kPathPrjOption];
    // On failure the error box names the file and false is returned, which the general page turns
    // into keeping the sheet open.
    if (PrjOption.Save(path)) return true;
    ErrBox(FailedSaveText({path}).c_str());
    return false;
}
