/*
 * A small popup strip beside the stage editor window shows one box per character group, marked
 * when the stage's characters use that group number. Scan walks the stage's character layer and
 * marks a group when a character has a graphic, is in a group and has a number in range. It stores
 * the marks in the values the boxes are bound to and loads the controls. Refresh rescans only when
 * the layer object or its revision has changed, while painting always rescans. The strip's place
 * is kept in the edit config and saved on destroy. Space and the listed commands go to the stage
 * window, and a close is swallowed.
 */
#include "editor/app/group_strip.h"

#include <string>

#include "editor/app/palette_window_resources.h"
#include "editor/app/stage_editor_window.h"
#include "editor/app/window_places.h"
#include "editor/dialogs/editor_project.h"
#include "engine/core/app_flags.h"
#include "game/records/project_paths.h"
#include "platform/win/window_backend.h"

using namespace palette_window;

cCharaGroupInfo::cCharaGroupInfo(cStageEditorWindow& owner, cWindowGroup* group) : owner_(owner) {
    DialogClass<cCharaGroupInfo>::Attach(this);
    RegisterResources();
    Setup(kGroupStripDialogId, &owner, 1, group);
    SetClientLayout(0, 0, 0, 0, 640, 480, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 0);
    // Without a stored place it is placed once its size is known.
    UseStoredPlacement(EditConfig.m_Placement[cEditConfig::kCharaGroups], *this);
    SizeCtrls(boxes_, kCharaGroupCount);
    // Each box is bound to its slot in groups_, so LoadControls shows whatever Scan last stored
    // there.
    for (int g = 0; g < kCharaGroupCount; ++g) boxes_[static_cast<std::size_t>(g)].SetParam(GroupBoxId(g), &groups_[static_cast<std::size_t>(g)]);
}

cCharaGroupInfo::~cCharaGroupInfo() {
    if (hWnd && IsWindow(hWnd)) DestroyWindow(hWnd);
    DialogClass<cCharaGroupInfo>::Detach(this);
}

void cCharaGroupInfo::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    cDialog::OnInitDialog(wParam, lParam);
    if (!EditConfig.m_Placement[cEditConfig::kCharaGroups].m_nStored && owner_.hWnd) {
        // Above or under the stage window as the user sees it.
        const RECT own = platform::OuterWindowRect(hWnd);
        RECT work{};
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        const POINT at = window_places::GroupStrip(platform::OuterWindowRect(owner_.hWnd),
                                                   SIZE{own.right - own.left, own.bottom - own.top}, work);
        savedX = at.x;
        savedY = at.y;
        Move(at.x, at.y);
    }
    AddCtrls(boxes_);
    AddAccelerator(hWnd, kAccelId);
    for (int g = 0; g < kCharaGroupCount; ++g)
        SetDlgItemTextA(hWnd, GroupBoxId(g), std::to_string(g).c_str());
    // ready is set before the first Scan; Refresh and OnPaint do nothing until then.
    ready = 1;
    Scan();
}

void cCharaGroupInfo::Scan() {
    std::array<int, kCharaGroupCount> used{};
    const auto& layer = CurrentStage.m_vChara;
    ++scans_;
    layer.ForEachRecord([&used](const cEdChara& c) {
        // A group number outside the boxes checks none.
        if (c.m_nGraphicNo != 0 && c.m_cInGroup && c.m_nGroupNo >= 0 && c.m_nGroupNo < kCharaGroupCount)
            used[static_cast<std::size_t>(c.m_nGroupNo)] = 1;
    });
    // The layer's address and revision are kept so that Refresh can skip a rescan. A different
    // layer object forces one even at an equal revision.
    seenLayer_ = &layer;
    seenRevision_ = layer.Revision();
    groups_ = used;
    LoadControls();
}

void cCharaGroupInfo::Refresh() {
    if (!ready) return;
    const auto& layer = CurrentStage.m_vChara;
    if (seenLayer_ == &layer && seenRevision_ == layer.Revision()) return;
    Scan();
}

void cCharaGroupInfo::OnPaint() {
    // Painting rescans with no check, unlike Refresh.
    if (ready) Scan();
}

LRESULT cCharaGroupInfo::MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The message returns DefProc's result unless a case below returns 1 itself.
    LRESULT handled = DefProc(hwnd, msg, wParam, lParam);
    switch (msg) {
        case WM_DESTROY: {
            // The placement is stored with the current client size before the config is saved.
            StorePlacement(EditConfig.m_Placement[cEditConfig::kCharaGroups], *this, clientRect.right - clientRect.left,
                           clientRect.bottom - clientRect.top);
            // Nothing is written once the editor stopped on a fault.
            if (!StopFlag.load()) EditConfig.Save(ProjectPathTable[kPathEditConfig]);
            return 1;
        }
        case WM_CLOSE:
            // Hidden and shown from the stage window's view menu only.
            return 1;
        case WM_KEYDOWN:
            if (wParam == VK_SPACE && owner_.hWnd) SendMessage(owner_.hWnd, WM_KEYDOWN, wParam, lParam);
            return 1;
        case WM_COMMAND:
            // A command is forwarded only when its id is in kForwardedCommands. Every WM_COMMAND
            // returns 1, forwarded or not.
            for (WORD forwarded : kForwardedCommands)
                if (LOWORD(wParam) == forwarded && owner_.hWnd) SendMessage(owner_.hWnd, WM_COMMAND, wParam, lParam);
            return 1;
        default:
            break;
    }
    if (RightClicked()) {
        // The strip has no menu of its own: its popup is empty.
        HMENU empty = CreatePopupMenu();
        PopupMenu(empty);
        DestroyMenu(empty);
    }
    return handled;
}
