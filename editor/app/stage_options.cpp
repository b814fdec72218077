/*
 * Builds the stage options and edit options dialogs from templates registered once in memory, then
 * runs either one modally on the stack. The stage dialog binds an edit with a spin to
 * CurrentStage.m_nUndoDepth and a combo to the global StageWheelDirection. On OK, Accept stores
 * both and marks the stage modified. When the depth changed, it reallocates the undo history,
 * first checking free memory if the depth grew. The edit options dialog has only OK and Cancel,
 * and its OK just stores its controls.
 */
#include "editor/app/stage_options.h"

#include <mutex>
#include <string>
#include <vector>

#include "editor/app/stage_edit_state.h"
#include "editor/app/stage_editor_window.h"
#include "editor/dialogs/editor_project.h"
#include "editor/model/cond_text.h"
#include "engine/core/log.h"
#include "platform/win/common_controls.h"
#include "platform/win/dialog.h"

namespace {

const char* const kWheelDirections[] = {"水平方向", "垂直方向", ""};

}  // namespace

// std::call_once lets both constructors call this on every construction, while each template is
// registered only on the first call.
void RegisterStageOptionDialogs() {
    static std::once_flag once;
    std::call_once(once, [] {
        const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
        platform::DialogTemplate stage;
        stage.id = kIdStageOptionDialog;
        stage.caption = "ステージオプション";
        stage.style = style;
        stage.cx = 200;
        stage.cy = 110;
        // The labels share id 0xFFFF. The spin starts at x 110, which is the edit's 80 plus its
        // width 30, so it sits against the edit's right edge.
        stage.items = {
            {"STATIC", "元に戻せる回数", 0xFFFF, 0, 7, 9, 70, 10},
            {"EDIT", "", kIdStageOptionUndoDepth, WS_TABSTOP | WS_BORDER | ES_NUMBER | ES_AUTOHSCROLL, 80, 7, 30, 14},
            {UPDOWN_CLASSA, "", kIdStageOptionUndoSpin, UDS_SETBUDDYINT, 110, 7, 10, 14},
            {"STATIC", "マウスホイールによるスクロール方向", 0xFFFF, 0, 7, 30, 186, 10},
            {"COMBOBOX", "", kIdStageOptionWheel, WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 7, 42, 90, 60},
            {"STATIC", "☆Ctrlキーを押しながら動かすと垂直・水平が逆になる", 0xFFFF, 0, 7, 60, 186, 18},
            {"BUTTON", "OK", kIdEdOk, WS_TABSTOP | BS_DEFPUSHBUTTON, 86, 89, 50, 14},
            {"BUTTON", "ｷｬﾝｾﾙ", kIdEdCancel, WS_TABSTOP | BS_PUSHBUTTON, 143, 89, 50, 14},
        };
        platform::RegisterDialogTemplate(stage);
        platform::DialogTemplate edit;
        edit.id = kIdEditOptionDialog;
        edit.caption = "エディットオプション";
        edit.style = style;
        edit.cx = 130;
        edit.cy = 45;
        edit.items = {
            {"BUTTON", "OK", kIdEdOk, WS_TABSTOP | BS_DEFPUSHBUTTON, 8, 20, 50, 14},
            {"BUTTON", "ｷｬﾝｾﾙ", kIdEdCancel, WS_TABSTOP | BS_PUSHBUTTON, 70, 20, 50, 14},
        };
        platform::RegisterDialogTemplate(edit);
    });
}

// Stage options.

cStageOptionDialog::cStageOptionDialog(cWindow* parent, cWindowGroup* group)
    : cEdDialog(kIdStageOptionDialog, parent, 1, group) {
    RegisterStageOptionDialogs();
    DialogClass<cStageOptionDialog>::Attach(this);
    SizeCtrls(edits, 1);
    // The edit is bound to the live stage value, so SaveControls in Accept overwrites it; Accept
    // reads the old depth before that call for this reason.
    edits[0].SetParam(kIdStageOptionUndoDepth, &CurrentStage.m_nUndoDepth, kUndoDepthMin, kUndoDepthMax,
                      kIdStageOptionUndoSpin, 1);
    SizeCtrls(combos, 1);
    combos[0].SetParam(kIdStageOptionWheel, &StageWheelDirection, &Cp932Table(kWheelDirections), 0);
}

cStageOptionDialog::~cStageOptionDialog() { DialogClass<cStageOptionDialog>::Detach(this); }

// ready is set only after LoadControls has filled the controls with the current values.
void cStageOptionDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    cDialog::OnInitDialog(wParam, lParam);
    AddCtrls(edits);
    AddCtrls(combos);
    LoadControls();
    ready = 1;
}

// Worked example: raising the depth from 10 to 15 needs five more undo and five more redo
// snapshots, which is 10 times EstimateSnapshotSize. If FreeMemory is below that, the old depth is
// put back and an error is shown. Lowering the depth skips the check and reallocates directly.
void cStageOptionDialog::Accept() {
    cStageData& stage = CurrentStage;
    const int oldDepth = stage.m_nUndoDepth;
    SaveControls();
    // Set even when only the wheel direction changed, or nothing at all.
    StageEditState.m_bStageModified = 1;
    const int newDepth = stage.m_nUndoDepth;
    // An unchanged depth leaves the existing undo history untouched.
    if (newDepth == oldDepth) return;
    if (newDepth > oldDepth) {
        // One undo and one redo snapshot for every step added.
        const std::uint64_t need = cStageEditState::EstimateSnapshotSize(stage.m_nPitch, stage.m_nHeight) *
                                   static_cast<std::uint64_t>(newDepth - oldDepth) * 2;
        if (StageEditState.FreeMemory() < need) {
            stage.m_nUndoDepth = oldDepth;
            ErrBox("メモリ不足により、「元に戻せる回数」が変更できませんでした！");
            return;
        }
    }
    StageEditState.AllocUndo(stage.m_nUndoDepth, stage.m_nPitch, stage.m_nHeight);
}

// Cancel ends with 0 without calling Accept. OK ends with IDOK even when Accept kept the old
// depth.
void cStageOptionDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    cDialog::OnCommand(wParam, lParam);
    if (LOWORD(wParam) == kIdEdOk) {
        Accept();
        End(IDOK);
    } else if (LOWORD(wParam) == kIdEdCancel) {
        End(0);
    }
}

LRESULT cStageOptionDialog::MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return CloseEndsDialog(this, hwnd, msg, wParam, lParam);
}

// Edit options.

cEditOptionDialog::cEditOptionDialog(cWindow* parent, cWindowGroup* group)
    : cEdDialog(kIdEditOptionDialog, parent, 1, group) {
    RegisterStageOptionDialogs();
    DialogClass<cEditOptionDialog>::Attach(this);
}

cEditOptionDialog::~cEditOptionDialog() { DialogClass<cEditOptionDialog>::Detach(this); }

void cEditOptionDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    cDialog::OnCommand(wParam, lParam);
    if (LOWORD(wParam) == kIdEdOk) {
        SaveControls();
        End(IDOK);
    } else if (LOWORD(wParam) == kIdEdCancel) {
        End(0);
    }
}

LRESULT cEditOptionDialog::MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return CloseEndsDialog(this, hwnd, msg, wParam, lParam);
}

// The dialog lives on the stack, so it is detached and destroyed as soon as DoModal returns IDOK
// or 0.
INT_PTR RunStageOptions(cWindow* parent, cWindowGroup* group) {
    cStageOptionDialog dialog(parent, group);
    return dialog.DoModal(4);
}

INT_PTR RunEditOptions(cWindow* parent, cWindowGroup* group) {
    cEditOptionDialog dialog(parent, group);
    return dialog.DoModal(4);
}
