// A record data sheet opened over a plain owner window, as the stage
// editor's opener would open it, with counters for what the commit and the
// close ask of the stage editor. Editing dialogs of the lists are played by
// a stand-in that edits the element it is handed and answers at once.
#pragma once

#include <functional>
#include <memory>

#include "db_test_support.h"
#include "editor/app/graphic_sheets_fixture.h"
#include "editor/database/record_data_sheets.h"
#include "editor/database/record_page.h"
#include "editor/dialogs/ed_dialog.h"
#include "editor/dialogs/editor_project.h"
#include "editor/listctrl/ctrl_list_base.h"
#include "platform/win/user_input.h"

namespace dbt {

constexpr WORD kStandInTemplate = 481;

// Plays the editing dialog of a list: it keeps a copy of the context it
// was made with, runs the test's edit on it and ends with the test's answer
// before it is ever shown.
template <class Context>
class StandInDialog : public cEdDialog {
public:
    StandInDialog(WORD, cWindow* parent, Context* ctx, cWindowGroup* group)
        : cEdDialog(kStandInTemplate, parent, 1, group) {
        DialogClass<StandInDialog>::Attach(this);
        if (ctx) seen.push_back(*ctx);
    }
    ~StandInDialog() override { DialogClass<StandInDialog>::Detach(this); }
    void OnInitDialog(WPARAM w, LPARAM l) override {
        cDialog::OnInitDialog(w, l);
        if (!seen.empty() && edit) edit(seen.back());
        End(answer);
    }
    // Registers the stand-in as the editing dialog of the id.
    static void Install(WORD dialogId) {
        platform::DialogTemplate t;
        t.id = kStandInTemplate;
        t.caption = "stand-in";
        t.cx = 60;
        t.cy = 30;
        platform::RegisterDialogTemplate(t);
        seen.clear();
        edit = nullptr;
        answer = IDOK;
        RegisterListDialog(dialogId, [](const ListDialogRequest& r) -> cDialog* {
            return new StandInDialog(r.dialogId, r.parent, static_cast<Context*>(r.context), r.group);
        });
    }

    static inline std::vector<Context> seen;
    static inline std::function<void(Context&)> edit;
    static inline INT_PTR answer = IDOK;
};

template <class Sheet, class Record>
class RecordSheetTest : public GraphicSheetsTest {
protected:
    void SetUp() override {
        GraphicSheetsTest::SetUp();
        platform::ClearShownMessageBoxes();
        platform::ClearDialogScripts();
        owner_.Setup(0, nullptr, 1, &group_);
        beeps_ = platform::MessageBeepCount();
        for (int& page : pagesBefore_) page = 0;
        for (int kind = 0; kind < 3; ++kind) std::swap(RememberedRecordPage(kind), pagesBefore_[kind]);
        condBufferBefore_.swap(SharedCondCopyBuffer());
    }
    void TearDown() override {
        delete sheet_;
        sheet_ = nullptr;
        group_.sheets.clear();
        for (int kind = 0; kind < 3; ++kind) std::swap(RememberedRecordPage(kind), pagesBefore_[kind]);
        condBufferBefore_.swap(SharedCondCopyBuffer());
        CommonPalette = cPaletteData();
        CurrentStage.m_vPaletteBlock.clear();
        CurrentStage.m_vPaletteChara.clear();
        CurrentStage.m_vPaletteItem.clear();
        platform::ClearDialogScripts();
        GraphicSheetsTest::TearDown();
    }

    // Opens the sheet on the record: modes 1 and 2 on entry of palette.
    Sheet& Open(int mode, Record* record, std::vector<Record>* palette = nullptr, int entry = 0) {
        RecordSheetTarget<Record> target;
        target.mode = mode;
        target.record = record;
        target.palette = palette;
        target.entry = entry;
        target.stage = &CurrentStage;
        target.stageModifiedFlag = &stageModifiedFlag_;
        RecordSheetLinks links;
        links.recordUndo = [this] { ++undos_; };
        links.stageModified = [this] { ++stageModified_; };
        links.paletteModified = [this] { ++paletteModified_; };
        links.afterEdit = [this] { ++afterEdits_; };
        sheet_ = new Sheet(&owner_, &group_, target, std::move(links), &sheet_);
        EXPECT_TRUE(sheet_->CreatePages());
        for (const auto& box : platform::ShownMessageBoxes()) ADD_FAILURE() << box.text;
        return *sheet_;
    }
    // Opens the record in each edit mode (entry 1 of the palettes in modes 1
    // and 2), runs the action and presses OK; check gets the committed
    // record.
    void OkInEveryMode(const Record& original, std::vector<Record>& stagePalette, std::vector<Record>& commonPalette,
                       const std::function<void()>& action, const std::function<void(const Record&)>& check) {
        for (int mode = 0; mode < 4; ++mode) {
            SCOPED_TRACE(mode);
            Record record = original;
            std::vector<Record>* palette = mode == 1 ? &stagePalette : mode == 2 ? &commonPalette : nullptr;
            Record* shown = &record;
            if (palette) {
                (*palette)[1] = original;
                shown = &(*palette)[1];
            }
            Open(mode, shown, palette, 1);
            if (action) action();
            Close(true);
            check(*shown);
        }
    }
    HWND SheetWindow() const { return sheet_->hSheet; }
    // The sheet's page i, its window made by showing it once.
    HWND PageWindow(int i) const { return sheet_->Page(i)->hWnd; }
    void ShowPage(int i) { SendMessage(SheetWindow(), PSM_SETCURSEL, static_cast<WPARAM>(i), 0); }
    void PressSheet(int id) { platform::UserClick(GetDlgItem(SheetWindow(), id)); }
    // OK or Cancel, then the window manager's pass that deletes the sheet.
    void Close(bool ok) {
        PressSheet(ok ? IDOK : IDCANCEL);
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            if (!group_.PreTranslate(&m)) DispatchMessage(&m);
    }
    void Command(int page, WORD id, WORD code) {
        SendMessage(PageWindow(page), WM_COMMAND, MAKEWPARAM(id, code), 0);
    }
    // Chooses the combo's item at position, as the user would.
    void Choose(int page, WORD id, int position) {
        HWND combo = GetDlgItem(PageWindow(page), id);
        SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
        Command(page, id, CBN_SELCHANGE);
    }
    void ClickOn(int page, WORD id) { Click(PageWindow(page), id); }
    void TypeInto(int page, WORD id, const std::string& cp932) { Type(PageWindow(page), id, cp932); }
    std::string Shown(int page, WORD id) const { return Text(PageWindow(page), id); }
    bool IsEnabled(int page, WORD id) const { return Enabled(PageWindow(page), id); }
    bool IsVisible(int page, WORD id) const { return IsWindowVisible(GetDlgItem(PageWindow(page), id)) != FALSE; }
    bool IsChecked(int page, WORD id) const {
        return SendMessage(GetDlgItem(PageWindow(page), id), BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
    std::vector<std::string> ComboItems(int page, WORD id) const {
        HWND combo = GetDlgItem(PageWindow(page), id);
        std::vector<std::string> items;
        auto n = static_cast<int>(SendMessage(combo, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            char buffer[256] = {};
            SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
            items.emplace_back(buffer);
        }
        return items;
    }
    int ComboPos(int page, WORD id) const {
        return static_cast<int>(SendMessage(GetDlgItem(PageWindow(page), id), CB_GETCURSEL, 0, 0));
    }
    // The change reports (PSM_CHANGED) the sheet gets while the action runs.
    int CountChangeReports(const std::function<void()>& action) {
        static int count = 0;
        static WNDPROC previous = nullptr;
        count = 0;
        previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
            SheetWindow(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                if (m == PSM_CHANGED) ++count;
                return CallWindowProc(previous, h, m, w, l);
            })));
        action();
        SetWindowLongPtrA(SheetWindow(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        return count;
    }
    int Beeps() const { return platform::MessageBeepCount() - beeps_; }

    cWindowGroup group_;
    cDialog owner_;
    Sheet* sheet_ = nullptr;
    int undos_ = 0, stageModified_ = 0, paletteModified_ = 0, afterEdits_ = 0;
    int stageModifiedFlag_ = 0;
    int beeps_ = 0;

private:
    int pagesBefore_[3] = {};
    std::vector<cCond> condBufferBefore_;
};

}  // namespace dbt
