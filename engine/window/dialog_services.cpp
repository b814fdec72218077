// The window manager's message pre-translation, modeless dialogs, refreshing
// bound controls and the edge auto-scroll of scroll views.
#include <algorithm>
#include <vector>

#include "engine/core/log.h"
#include "engine/window/dialog.h"
#include "engine/window/sheet.h"
#include "platform/win/dialog.h"
#include "platform/win/property_sheet.h"

namespace {

// Calls at the left, right, top and bottom edge since their last step.
int g_edgeCalls[4] = {};

constexpr int kFarBeyond = 32;
constexpr int kNearCalls = 8;

HWND CurrentPage(HWND sheet) { return reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }

// Counts a call beyond an edge; true when the bar should step.
bool EdgeStep(int edge, int distance) {
    ++g_edgeCalls[edge];
    if (distance > kFarBeyond || g_edgeCalls[edge] >= kNearCalls) {
        g_edgeCalls[edge] = 0;
        return true;
    }
    return false;
}

}  // namespace

void ResetAutoScroll() { std::fill(std::begin(g_edgeCalls), std::end(g_edgeCalls), 0); }

bool cWindowGroup::RemoveSheet(const cSheet* sheet) {
    auto it = std::find_if(sheets.begin(), sheets.end(), [&](const SheetEntry& e) { return e.sheet == sheet; });
    if (it == sheets.end()) return false;
    sheets.erase(it);
    return true;
}

int cWindowGroup::PreTranslate(MSG* msg) {
    if (!msg) return 0;
    // Accelerators of the active window, or of the current page of the
    // active sheet.
    HWND active = GetActiveWindow();
    std::vector<cWindow*> list(windows.begin(), windows.end());
    for (cWindow* w : list) {
        if (!w || !w->hWnd) continue;
        bool qualifies = w->kind == 2 ? (w->hParent && w->hParent == active && CurrentPage(active) == w->hWnd)
                                      : (w->hWnd == active);
        if (!qualifies) continue;
        for (AccelEntry* e : w->accelerators) {
            if (!e || !e->table) continue;
            bool target = e->target == w->hWnd || (e->target && GetFocus() == e->target);
            if (target && TranslateAcceleratorA(w->hWnd, e->table, msg)) return 1;
        }
    }
    // Sheets the user closed: their window goes, and the sheet object with
    // it. The message itself still goes on, unless its window went too.
    std::vector<SheetEntry> closed;
    for (const SheetEntry& e : sheets)
        if (e.sheet && e.sheet->hSheet && IsWindow(e.sheet->hSheet) && !CurrentPage(e.sheet->hSheet))
            closed.push_back(e);
    for (const SheetEntry& e : closed) {
        e.sheet->DestroyWindow();
        if (e.release) e.release(e.slot);
        // A sheet deleted some other way has left the list already.
        RemoveSheet(e.sheet);
    }
    if (!closed.empty() && msg->hwnd && !IsWindow(msg->hwnd)) return 1;
    // Dialog keyboard navigation.
    list.assign(windows.begin(), windows.end());
    for (cWindow* w : list)
        if (w && w->hWnd && IsWindow(w->hWnd) && IsDialogMessageA(w->hWnd, msg)) return 1;
    std::vector<SheetEntry> open(sheets.begin(), sheets.end());
    for (const SheetEntry& e : open)
        if (e.sheet && e.sheet->hSheet && IsWindow(e.sheet->hSheet) &&
            SendMessage(e.sheet->hSheet, PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(msg)))
            return 1;
    return 0;
}

void cDialog::CreateModeless(int flags, int show) {
    End(0);
    if (hWnd && IsWindow(hWnd)) return;
    modeless = 1;
    runFlags = flags;
    cWindowGroup* group = Group();
    if (group && (flags & 2)) group->Show(0);
    if (group && (flags & 4)) group->Enable(0);
    HWND made = CreateDialogParamA(hInstance, MAKEINTRESOURCEA(id), hParent, classProc, reinterpret_cast<LPARAM>(this));
    if (!made) {
        if (group && (flags & 2)) group->Show(1);
        if (group && (flags & 4)) group->Enable(1);
        ReportResourceFailure();
        return;
    }
    hWnd = made;
    cWindow::Show(show);
}

void cDialog::RefreshOtherControls(const cCtrl* sender) {
    refreshing = 1;
    for (cCtrl* c : controls)
        if (!sender || c->id != sender->id) c->DataToCtrl();
    refreshing = 0;
}

void cDialog::AutoScroll(int* x, int* y) {
    int px = mouse.x, py = mouse.y;
    int w = view.width, h = view.height;
    struct Edge {
        int index;
        bool beyond;
        int distance;
        cCtrlScroll* bar;
        int delta;
        int* out;
    } edges[] = {
        {0, px < 0, -px, &hScroll, -1, x},
        {1, px >= w, px - w, &hScroll, 1, x},
        {2, py < 0, -py, &vScroll, -1, y},
        {3, py >= h, py - h, &vScroll, 1, y},
    };
    for (const Edge& e : edges) {
        if (!e.beyond || !EdgeStep(e.index, e.distance)) continue;
        int pos = e.bar->Scroll(e.delta);
        if (e.out) *e.out = pos;
    }
}
