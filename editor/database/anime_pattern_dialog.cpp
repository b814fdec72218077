/*
 * Edits the patterns of one animation in a copy, `patterns`, through a list control that keeps a
 * working copy `work` and a row buffer `edit`. The frame, time and command check are bound to that
 * row buffer. The copy replaces the animation's patterns only when OK ends the dialog with IDOK.
 * After every message except WM_DESTROY, MsgProc redraws the still preview of the current
 * pattern's frame; WM_CLOSE ends the dialog with 0. RunAnimePatternDialog allocates the dialog,
 * runs it modally, deletes it, and exposes it through the holder pointer only while it runs.
 */
#include "editor/database/anime_pattern_dialog.h"

#include <mutex>
#include <new>

#include "editor/database/anime_preview.h"
#include "editor/database/page_items.h"
#include "editor/listctrl/list_instances.h"

namespace {

// SetInstanceDesc and SetupInstanceCommands both receive this instance number for the pattern
// list.
constexpr int kPatternListInstance = 4;

}  // namespace

void RegisterAnimePatternTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace page_items;
        // The template's size is 182 x 141 dialog units.
        platform::DialogTemplate t = ModalTemplate(kIdAnimePatternDialog, "アニメパターン", 182, 141);
        using D = cAnimePatternDialog;
        t.items.insert(t.items.end(), {
            List(D::kList, 7, 7, 80, 104, true),
            Button("挿入", D::kInsert, 7, 115, 38),
            Button("削除", D::kDelete, 49, 115, 38),
            Check("コマンドを実行する", D::kExecCmd, 95, 7, 82),
            Label("コマ", 95, 24, 60),
            Edit(D::kFrame, 95, 34, 50),
            Spin(D::kFrameSpin, 145, 34),
            Label("表示時間(1/10s)", 95, 52, 80),
            Edit(D::kTime, 95, 62, 50),
            Spin(D::kTimeSpin, 145, 62),
            Picture(D::kPreview, 95, 80, 22, 20),
            DefButton("OK", kIdEdOk, 95, 120, 40),
            Button("ｷｬﾝｾﾙ", kIdEdCancel, 137, 120, 40),
        });
        platform::RegisterDialogTemplate(t);
    });
}

cAnimePatternDialog::cAnimePatternDialog(WORD identifier, cWindow* parent, int dialogKind, cWindowGroup* group,
                                         cCtrl* ownerCtrl, int extra, const AnimePatternTarget& edited)
    : cListDialog(identifier, parent, dialogKind, group, ownerCtrl, extra), target(edited) {
    RegisterAnimePatternTemplate();
    DialogClass<cAnimePatternDialog>::Attach(this);
    storeOnChange = 1;
    // Copied, so edits and Cancel leave the animation untouched. With no animation the copy starts
    // empty.
    if (target.anime) patterns = target.anime->m_vPattern;
    // An animation without patterns gets one here, in the copy only: the
    // animation itself changes on OK alone.
    if (patterns.empty()) patterns.emplace_back();
    // The list shows patterns, keeps its working copy in work, and edits the selected row through
    // edit.
    SetInstanceDesc(list, kPatternListInstance, &patterns, &work, &edit);
    SizeCtrls(edits, 2);
    // Frame is 0..299. Time is at least 1, which is 6 ticks in the preview player.
    edits[0].SetParam(kFrame, &edit.m_nCell, 0, 299, kFrameSpin, 1);
    edits[1].SetParam(kTime, &edit.m_nTime, 1, 9999, kTimeSpin, 1);
    SizeCtrls(checks, 1);
    checks[0].SetParam(kExecCmd, &edit.m_nExecCmd);
    // Only the parameters are prepared here; the picture window is attached in OnInitDialog.
    cCtrlPicture::SetParam(previewParam, kPreview, 32, 32, -1, -1);
}

cAnimePatternDialog::~cAnimePatternDialog() { DialogClass<cAnimePatternDialog>::Detach(this); }

void cAnimePatternDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    cDialog::OnInitDialog(wParam, lParam);
    AddList(list);
    SetupInstanceCommands(list, kPatternListInstance);
    editList = &list;
    AddCtrls(edits);
    AddCtrls(checks);
    AttachCtrl(preview, previewParam);
    // Row 0 always exists, because the constructor gives an empty copy one pattern.
    list.SetSel(0, 1);
    // Opened from the anime set page, the command check is disabled.
    if (target.fromAnimeSet) checks[0].ctrl.Enable(0);
    LoadControls();
    ready = 1;
    // ready is set first, since DrawPreview returns early otherwise.
    DrawPreview();
}

void cAnimePatternDialog::OnOwnerCommand(WPARAM wParam, LPARAM) {
    // Only button clicks matter. The other controls are refreshed only when the list reports an
    // insert or delete.
    if (HIWORD(wParam) != BN_CLICKED) return;
    switch (LOWORD(wParam)) {
        case kInsert:
            if (list.InsertNew()) RefreshOtherControls(&list);
            break;
        case kDelete:
            if (list.Delete(-1, 0)) RefreshOtherControls(&list);
            break;
        default:
            break;
    }
}

void cAnimePatternDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The base runs first, so endResult already tells whether OK ended the dialog.
    cListDialog::OnCommand(wParam, lParam);
    // OK stored every control, the list its working copy into the copy of
    // the patterns; now the animation takes them.
    if (LOWORD(wParam) == kIdEdOk && HIWORD(wParam) == BN_CLICKED && endResult == IDOK && target.anime)
        target.anime->m_vPattern = patterns;
}

LRESULT cAnimePatternDialog::MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = cListDialog::MsgProc(hwnd, msg, wParam, lParam);
    // The base sees WM_CLOSE first; the dialog then ends with 0 and reports it handled.
    if (msg == WM_CLOSE) {
        End(0);
        return 1;
    }
    // Any other message redraws, which keeps the preview on the frame being typed.
    if (msg != WM_DESTROY) DrawPreview();
    return result;
}

void cAnimePatternDialog::DrawPreview() {
    if (!ready || !target.anime || !preview.hWnd || !IsWindow(preview.hWnd)) return;
    const cEdAnime& a = *target.anime;
    // Example: sample start cell 3 plus pattern frame 5 gives 8. On the set page's rows 2 and 3, a
    // flying offset of 4 makes it 12.
    int frame = a.m_nSampleCell + edit.m_nCell;
    if (target.fromAnimeSet && (target.setRow == 2 || target.setRow == 3)) frame += target.flyingOffset;
    DrawCellPreview(preview, a.m_cSampleKind, a.m_nSampleNo, frame);
}

int RunAnimePatternDialog(cWindow* parent, cWindowGroup* group, cCtrl* ownerCtrl, const AnimePatternTarget& target,
                          cAnimePatternDialog** holder) {
    // On allocation failure the program is ended through MemoryErrorQuit and 0 is returned.
    auto* dlg = new (std::nothrow) cAnimePatternDialog(kIdAnimePatternDialog, parent, 1, group, ownerCtrl, 1, target);
    if (!dlg) {
        MemoryErrorQuit();
        return 0;
    }
    if (holder) *holder = dlg;
    // The window manager's windows are disabled while it runs.
    int result = dlg->DoModal(4) == IDOK ? 1 : 0;
    delete dlg;
    // The holder is cleared after deletion, so it never points at a freed dialog.
    if (holder) *holder = nullptr;
    return result;
}
