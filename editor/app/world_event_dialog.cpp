/*
 * Edits one world-map event in a dialog. Its name is bound to a working copy of the event, and
 * every page control is bound to pageBuffer, which SetInstanceDesc shares with the page list over
 * working.m_vPages. Control changes keep UpdateEnabled and the preview in step with that buffer.
 * OK stores the buffer, records an undo step on the editor and copies the name and pages back;
 * cancel or closing drops the working copy. ChooseWorldMapFile fills the start-stage field with a
 * project-relative path.
 */
#include "editor/app/world_event_dialog.h"

#include <string>

#include "editor/app/stage_edit_state.h"
#include "editor/app/world_map_draw.h"
#include "editor/app/world_map_editor.h"
#include "editor/app/world_map_resources.h"
#include "editor/dialogs/editor_project.h"
#include "editor/dialogs/input_dialogs.h"
#include "editor/dialogs/numbered_names.h"
#include "editor/dialogs/project_pictures.h"
#include "editor/listctrl/list_instances.h"
#include "editor/model/common_var_names.h"
#include "editor/model/cond_text.h"
#include "engine/core/log.h"
#include "game/records/project_paths.h"
#include "platform/sys/text.h"
#include "platform/win/message_box.h"

using namespace world_map;

namespace {

// The list number given to both SetInstanceDesc and SetupInstanceCommands for the page list.
constexpr int kPageListNumber = 26;
constexpr int kMaxValue = 999999;

const char* const kCompare[] = {"である", "でない", "以上", "以下", "より上", "より下", "の倍数である", "の倍数でない", ""};

}  // namespace

bool ChooseWorldMapFile(HWND owner, const FileChoiceRequest& request, cCtrlText& edit) {
    std::string path;
    if (ChooseProjectFile(owner, request, &path) != kFileChosen) return false;
    // A leading ".\" is stripped, so ".\data\brek\a.brek_1" is stored as "data\brek\a.brek_1"; a
    // cancelled dialog or a path outside the project leaves the edit unchanged.
    if (path.rfind(".\\", 0) == 0) path.erase(0, 2);
    if (!IsProjectLocalPath(path)) {
        ErrBox("プロジェクトフォルダの外にあるファイルは指定できません！");
        return false;
    }
    edit.SetString(path);
    return true;
}

cWorldEventDialog::cWorldEventDialog(WORD dialogId, cWindow* parent, int dialogKind, WorldEventEditContext* context,
                                     cWindowGroup* group, cCtrl* anchor, int center)
    : cListDialog(dialogId, parent, dialogKind, group, anchor, center) {
    RegisterResources();
    DialogClass<cWorldEventDialog>::Attach(this);
    // Without a context a default event is edited and no event is written back; a pageless event
    // gets one empty page so the list always has a page to edit.
    if (context) context_ = *context;
    if (context_.event) working = *context_.event;
    if (working.m_vPages.empty()) working.m_vPages.emplace_back();
    BuildItems();
    storeOnChange = 1;

    // The page controls below bind to the shared buffer, not to a page in working; only the name
    // edit binds to working itself.
    cEdWorldEventPage& p = pageBuffer;
    SizeCtrls(texts_, 3);
    texts_[0].SetParam(kIdEventName, &working.m_strName, 20, 0);
    texts_[1].SetParam(kIdWorldName, &p.m_strWorldName, 20, 0);
    texts_[2].SetParam(kIdStartStage, &p.m_strStartStage, 260, 0);
    SizeCtrls(combos_, 6);
    combos_[0].SetParam(kIdType, &p.m_nType, &Cp932Table(options::kWorldEventType.data()), 0);
    combos_[1].SetParam(kIdPicture, &p.m_nGraphic, &pictureItems_, 0);
    combos_[2].SetParam(kIdGameClear, &p.m_nClearAction, &Cp932Table(options::kWorldClearAction.data()), 0);
    combos_[3].SetParam(kIdCondVar, &p.m_nCondVar, &condVarItems_, 0);
    combos_[4].SetParam(kIdCompare, &p.m_nCondCompare, &Cp932Table(kCompare), 0);
    combos_[5].SetParam(kIdVariationVar, &p.m_nVariationVar, &variationVarItems_, 1);
    SizeCtrls(edits_, 5);
    // World numbers run 0..999; 0 means none, which moves the picture to column 1 and drops the
    // number label on the map.
    edits_[0].SetParam(kIdWorldNumber, &p.m_nWorldNumber, 0, 999, kIdWorldNumberSpin, 1);
    edits_[1].SetParam(kIdCondWorld, &p.m_nCondWorld, 0, 999, kIdCondWorldSpin, 1);
    edits_[2].SetParam(kIdCondValue, &p.m_nCondValue, -kMaxValue, kMaxValue, kIdCondValueSpin, 1);
    edits_[3].SetParam(kIdScore, &p.m_nCondScore, -kMaxValue, kMaxValue, kIdScoreSpin, 1);
    edits_[4].SetParam(kIdVariationValue, &p.m_nVariationValue, -kMaxValue, kMaxValue, kIdVariationValueSpin, 1);
    SizeCtrls(checks_, 3);
    checks_[0].SetParam(kIdPassUncleared, &p.m_bPassUncleared);
    checks_[1].SetParam(kIdPlayAfterClear, &p.m_bPlayAfterClear);
    checks_[2].SetParam(kIdVariation, &p.m_bVariation);
    SetInstanceDesc(pages, kPageListNumber, &working.m_vPages, &workPages, &pageBuffer);
}

cWorldEventDialog::~cWorldEventDialog() { DialogClass<cWorldEventDialog>::Detach(this); }

void cWorldEventDialog::BuildItems() {
    pictureItems_.clear();
    // One picture per 32-pixel row of the event sheet, numbered from 1: a 256-high sheet gives
    // items 1..8, an invalid sheet none.
    const int pictures = StdPictures[kPicWorldEvent].Valid() ? StdPictures[kPicWorldEvent].Height() / kWorldCell : 0;
    for (int i = 1; i <= pictures; ++i) pictureItems_.push_back(std::to_string(i));
    MakeNumberedNameList(condVarItems_, GValInfo, Cp932Text("変数条件なし").c_str(), 0, 3, 0);
    MakeNumberedNames(variationVarItems_, GValInfo);
}

void cWorldEventDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    cListDialog::OnInitDialog(wParam, lParam);
    AddCtrls(texts_);
    AddCtrls(combos_);
    AddCtrls(edits_);
    AddCtrls(checks_);
    cCtrlPicture::Param param;
    cCtrlPicture::SetParam(param, kIdPreview, kWorldCell, kWorldCell, -1, -1);
    AddCtrl(preview_, param);
    AddList(pages);
    editList = &pages;
    SetupInstanceCommands(pages, kPageListNumber);
    // Controls are loaded before ready is set, so OnCommand and OnPaint ignore notifications sent
    // during setup.
    pages.ResetSel(0, 1);
    LoadControls();
    ready = 1;
    UpdateEnabled();
    OnPaint();
}

void cWorldEventDialog::UpdateEnabled() {
    cEdWorldEventPage& p = pageBuffer;
    const int hasVar = p.m_nCondVar != 0;
    // Compare and value apply only with a variable chosen; world fields only on world pages;
    // variation fields only on world pages with variation on.
    EnableCtrl(edits_, kIdCondValue, hasVar);
    EnableCtrl(combos_, kIdCompare, hasVar);
    const int world = p.m_nType == cEdWorldEventPage::kWorld;
    EnableCtrl(edits_, kIdWorldNumber, world);
    EnableCtrl(texts_, kIdWorldName, world);
    EnableCtrl(texts_, kIdStartStage, world);
    EnableCtrl(checks_, kIdVariation, world);
    EnableCtrl(checks_, kIdPassUncleared, world);
    EnableCtrl(checks_, kIdPlayAfterClear, world);
    EnableCtrl(combos_, kIdGameClear, world);
    const int variation = world && p.m_bVariation != 0;
    EnableCtrl(combos_, kIdVariationVar, variation);
    EnableCtrl(edits_, kIdVariationValue, variation);
    EnableWindow(GetDlgItem(hWnd, kIdRenameVariationVar), variation);
    EnableWindow(GetDlgItem(hWnd, kIdBrowseStage), world);
    // The cleared number is shown in the edit and stored into the list, so the working page loses
    // it too.
    if (!world && p.m_nWorldNumber != 0) {
        // A road or a wall has no world number.
        p.m_nWorldNumber = 0;
        if (cCtrlEditVal<int>* number = FindCtrl(edits_, kIdWorldNumber)) number->DataToCtrl();
        pages.StoreEditBuffer();
    }
}

void cWorldEventDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    const WORD id = LOWORD(wParam);
    const bool click = HIWORD(wParam) == BN_CLICKED;
    if (id == kIdEdOk && click) {
        Accept();
        End(IDOK);
        return;
    }
    if (id == kIdEdCancel && click) {
        End(0);
        return;
    }
    cListDialog::OnCommand(wParam, lParam);
    if (!ready || !hWnd) return;
    // A world number or picture change only needs the preview redrawn, since the number picks the
    // picture column; other changes may alter which controls apply.
    if (id == kIdWorldNumber || id == kIdPicture) {
        OnPaint();
        return;
    }
    UpdateEnabled();
}

void cWorldEventDialog::OnOwnerCommand(WPARAM wParam, LPARAM) {
    const WORD id = LOWORD(wParam);
    if (HIWORD(wParam) != BN_CLICKED) return;
    switch (id) {
        case kIdBrowseStage: {
            FileChoiceRequest request{"data\\brek", "ステージファイルの選択", "StageFile ( *.brek_* )", "*.brek_*",
                                      "brek_*"};
            // The path goes into the edit, then from the edit into the page buffer, then into the
            // list.
            cCtrlText* text = FindCtrl(texts_, kIdStartStage);
            if (text && ChooseWorldMapFile(hWnd, request, *text)) {
                text->CtrlToData();
                pages.StoreEditBuffer();
            }
            break;
        }
        case kIdRenameCondVar:
            RenameVariable(kIdCondVar);
            break;
        case kIdRenameVariationVar:
            RenameVariable(kIdVariationVar);
            break;
        case kIdPageInsert:
            pages.InsertNew();
            RefreshOtherControls(&pages);
            break;
        case kIdPageDelete:
            pages.Delete(-1, 0);
            RefreshOtherControls(&pages);
            break;
        default:
            break;
    }
}

bool cWorldEventDialog::RenameVariable(WORD combo) {
    cCtrlCombo<int>* c = FindCtrl(combos_, combo);
    if (!c) return false;
    const int number = c->GetValue();
    // Index 0 is the no-condition entry with nothing to rename; out-of-range picks only beep.
    if (number <= 0 || number >= static_cast<int>(GValInfo.size())) {
        MessageBeep(MB_OK);
        return false;
    }
    std::string& name = GValInfo[static_cast<std::size_t>(number)].m_strName;
    if (!TextInputDialog(this, Group(), &name, 12, 0, "変数名の入力", nullptr, 0)) return false;
    // Both combos take the rebuilt lists because they show the same variable names.
    BuildItems();
    if (cCtrlCombo<int>* cond = FindCtrl(combos_, kIdCondVar)) cond->SetItems(&condVarItems_);
    if (cCtrlCombo<int>* variation = FindCtrl(combos_, kIdVariationVar)) variation->SetItems(&variationVarItems_);
    // A failed save is reported, yet the new name stays in memory and true is still returned.
    if (!SaveGValInfo(GValInfo, ProjectPathTable[kPathGValInfo]))
        ErrBoxF("%s の保存に失敗しました！", ProjectPathTable[kPathGValInfo]);
    return true;
}

void cWorldEventDialog::Accept() {
    // Controls go into the buffer, the buffer into the list and the list into working.m_vPages;
    // the undo step is recorded before the event is overwritten.
    SaveControls();
    pages.StoreEditBuffer();
    pages.CtrlToData();
    if (context_.editor) context_.editor->RecordUndo();
    // Only name and pages are written back; the map is marked modified even when there is no
    // event.
    if (context_.event) {
        context_.event->m_strName = working.m_strName;
        context_.event->m_vPages = working.m_vPages;
    }
    StageEditState.m_bWorldMapModified = 1;
}

void cWorldEventDialog::OnPaint() {
    if (!ready || !preview_.image.Valid()) return;
    preview_.image.Fill(RGB(0, 0, 0));
    const cMemDC& sheet = StdPictures[kPicWorldEvent];
    if (sheet.Valid())
        preview_.image.Draw(0, 0, kWorldCell, kWorldCell, sheet, kWorldCell * WorldEventColumn(pageBuffer),
                            kWorldCell * pageBuffer.m_nGraphic, 0);
    preview_.Show();
}

LRESULT cWorldEventDialog::MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT handled = cListDialog::MsgProc(hwnd, msg, wParam, lParam);
    // Closing ends like cancel, after the base class has handled the message.
    if (msg == WM_CLOSE) {
        End(0);
        return 1;
    }
    return handled;
}
