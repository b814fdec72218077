// A database page opened on its own, as the sheet would open it, over the
// hand-made graphic sheets; commands come as the controls send them.
#pragma once

#include <memory>

#include "db_test_support.h"
#include "editor/app/graphic_sheets_fixture.h"
#include "editor/dialogs/editor_project.h"
#include "editor/dialogs/graphic_cell.h"
#include "platform/input/keyboard_state.h"
#include "platform/win/property_sheet.h"

namespace dbt {

// Template id under which each PageHost registers its own window layout before creating itself
// from it.
constexpr WORD kHostTemplate = 480;

// The sheet's stand-in: a plain window the page lives in; it counts the
// page's change reports.
class PageHost : public cDialog {
public:
    // Registers a 330 x 260 template captioned "host", sets the dialog up from it with no parent,
    // and attaches itself through DialogClass; the window itself appears only when a test calls
    // Open.
    PageHost() {
        platform::DialogTemplate t;
        t.id = kHostTemplate;
        t.caption = "host";
        t.cx = 330;
        t.cy = 260;
        platform::RegisterDialogTemplate(t);
        Setup(kHostTemplate, nullptr, 1, nullptr);
        DialogClass<PageHost>::Attach(this);
    }
    // A host whose test never called Open has no window, so the window is destroyed only when one
    // exists.
    ~PageHost() override {
        if (hWnd && IsWindow(hWnd)) DestroyWindow(hWnd);
        DialogClass<PageHost>::Detach(this);
    }
    // PSM_CHANGED is the property sheet message a page sends to report a change; counting it lets
    // a test see whether a command reported one, and every message still goes on to DefProc.
    LRESULT MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == PSM_CHANGED) ++changes;
        return DefProc(hwnd, msg, wParam, lParam);
    }
    // A running count since construction, so tests compare a before and an after value rather than
    // an absolute number.
    int changes = 0;
};

template <class Page>
class PageTest : public GraphicSheetsTest {
protected:
    // Takes the beep counter's current value as the baseline, so Beeps counts only what this test
    // causes.
    void SetUp() override {
        GraphicSheetsTest::SetUp();
        platform::ClearDialogScripts();
        platform::ClearShownMessageBoxes();
        beeps_ = platform::MessageBeepCount();
    }
    // The page is released first, while the host and the base fixture's graphic sheets still
    // exist.
    void TearDown() override {
        page.reset();
        platform::ClearDialogScripts();
        AnimeSeq.Assign({});
        GraphicSheetsTest::TearDown();
    }
    // Creates the host window, then the page with the host and the shared group, then the page's
    // window; any message box shown while opening fails the test.
    Page& Open(WORD id) {
        host.CreateModeless(0, 1);
        page = std::make_unique<Page>(id, &host, &group_);
        page->CreateModeless(0, 1);
        EXPECT_TRUE(IsWindow(page->hWnd));
        for (const auto& box : platform::ShownMessageBoxes()) ADD_FAILURE() << box.text;
        SetActiveWindow(page->hWnd);
        return *page;
    }
    HWND Item(int id) const { return GetDlgItem(page->hWnd, id); }
    std::string Shown(int id) const { return Text(page->hWnd, id); }
    // With lParam 0, the way Win32 delivers a menu command (code 0) or an accelerator command
    // (code 1).
    void Command(WORD id, WORD code) { SendMessage(page->hWnd, WM_COMMAND, MAKEWPARAM(id, code), 0); }
    void TypeInto(int id, const std::string& cp932) { Type(page->hWnd, id, cp932); }
    void ClickOn(int id) { Click(page->hWnd, id); }
    int Beeps() const { return platform::MessageBeepCount() - beeps_; }
    void ResetBeeps() { beeps_ = platform::MessageBeepCount(); }

    cWindowGroup group_;
    PageHost host;
    std::unique_ptr<Page> page;
    int beeps_ = 0;
};

}  // namespace dbt
