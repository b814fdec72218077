// What the command editor expects of the window system, in both back ends:
// a dialog ended while it initialises is never shown, modal dialogs nest
// five deep, combo boxes refilled and selections made by the program
// notify nothing, and a preview shows what it drew after each keystroke.
#include <cstdlib>

#include "command_fixture.h"
#include "editor/dialogs/ctrl_check.h"
#include "editor/dialogs/ctrl_combo.h"
#include "editor/app/graphic_sheets_fixture.h"
#include "editor/flow/command_picker.h"
#include "editor/flow/shot_dialog.h"
#include "engine/window/window_system.h"
#include "platform/win/qt/qt_window_system.h"
#include "probe_dialog.h"

namespace {

using namespace flow_test;

// Ids of a bare template that each SetUp registers, used by the raw dialog tests and by
// cCountingDialog.
constexpr WORD kRawTemplate = 3100;
constexpr WORD kRawButton = 3101;
constexpr WORD kRawCombo = 3102;
constexpr WORD kRawCheck = 3103;

void RegisterRawTemplate() {
    platform::DialogTemplate t;
    t.id = kRawTemplate;
    t.caption = "raw";
    t.cx = 160;
    t.cy = 80;
    // The items are a push button, a drop-down list combo box, an auto check box and a default
    // push button with id 1000, all in dialog units.
    t.items = {{"BUTTON", "press", kRawButton, BS_PUSHBUTTON, 7, 7, 50, 14},
               {"COMBOBOX", "", kRawCombo, CBS_DROPDOWNLIST | WS_VSCROLL, 7, 28, 100, 80},
               {"BUTTON", "check", kRawCheck, BS_AUTOCHECKBOX, 7, 48, 60, 10},
               {"BUTTON", "OK", 1000, BS_DEFPUSHBUTTON, 100, 60, 50, 14}};
    platform::RegisterDialogTemplate(t);
}

// A window counts as shown if the system reports it visible or, in the Qt back end only, if its
// widget is shown.
bool Shown(HWND h, bool qt) { return IsWindowVisible(h) || (qt && platform::qt::WidgetShown(h)); }

std::vector<std::string> g_log;
bool g_qt = false;

// Presses its own button while it initialises; the button ends it.
INT_PTR SelfPressingProc(HWND h, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_SHOWWINDOW && wParam) g_log.push_back("shown");
    // This runs on every message, so any moment of visibility before EndDialog would add "visible"
    // to the log.
    if (Shown(h, g_qt)) g_log.push_back("visible");
    if (msg == WM_INITDIALOG) {
        g_log.push_back("init");
        // SendMessage runs the command handler before it returns, so EndDialog is called from
        // inside WM_INITDIALOG and the log reads init, command, init done.
        SendMessage(h, WM_COMMAND, MAKEWPARAM(kRawButton, 0), 0);
        g_log.push_back("init done");
        return TRUE;
    }
    if (msg == WM_COMMAND && LOWORD(wParam) == kRawButton) {
        g_log.push_back("command");
        EndDialog(h, 5);
        return TRUE;
    }
    return FALSE;
}

INT_PTR PlainProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG ? TRUE : FALSE; }

class DialogPlatform : public CommandTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        g_qt = GetParam();
        if (g_qt) {
            // The last argument 0 keeps any value already set in the environment.
            setenv("QT_QPA_PLATFORM", "offscreen", 0);
            // The Qt window system starts before CommandTest::SetUp and stops after its TearDown,
            // so all of the fixture's windows live inside it.
            ASSERT_EQ(engine::StartWindowSystem(&platform::qt::WindowSystem(), 0, nullptr), 1);
        }
        CommandTest::SetUp();
        RegisterRawTemplate();
        g_log.clear();
    }
    void TearDown() override {
        CommandTest::TearDown();
        if (g_qt) engine::StopWindowSystem();
        g_qt = false;
    }
};

TEST_P(DialogPlatform, DialogEndedWhileItInitialisesIsNeverShown) {
    INT_PTR result = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kRawTemplate), main_, &SelfPressingProc, 0);
    EXPECT_EQ(result, 5);
    // The log has no "shown" or "visible" entry, so the dialog ended before it was displayed, and
    // DialogBoxParamA still returned the EndDialog value 5.
    EXPECT_EQ(g_log, (std::vector<std::string>{"init", "command", "init done"}));

    // The picker on an existing command: the command dialog runs while the
    // picker is hidden, and the picker ends unseen with its result.
    ProbeOpeners probe;
    cEdCmd cmd;
    cmd.m_cCmdKind = 9;
    CmdEditContext ctx = Context(cmd, 0);
    bool pickerSeen = true, dialogSeen = false;
    HWND pickerWindow = nullptr;
    platform::AddDialogScript([&](HWND h) {
        // This runs from the command dialog's script, so the picker window read here is the one
        // still open beneath it.
        pickerWindow = DialogClass<cCommandPicker>::live ? DialogClass<cCommandPicker>::live->hWnd : nullptr;
        // A missing picker window counts as seen, so that case fails the EXPECT_FALSE below as
        // well as the EXPECT_NE.
        pickerSeen = !pickerWindow || Shown(pickerWindow, g_qt);
        dialogSeen = Shown(h, g_qt);
        Click(h, kIdEdOk);
    });
    cCommandPicker picker(kIdCommandPicker, nullptr, 1, &ctx, &group_, &list_, 1);
    EXPECT_EQ(picker.DoModal(0), 1);
    EXPECT_NE(pickerWindow, nullptr);
    EXPECT_FALSE(pickerSeen);
    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(OpenedIds(), std::vector<WORD>{263});
}

// Each dialog opens the next from its own loop; while the fifth runs, all
// five are up and every outer one is disabled; each returns its own result.
int g_deepest = 0;
// Holds one (visible, enabled) pair per open dialog, taken while the fifth runs; g_open is the
// stack of open dialog handles, outermost first.
std::vector<std::pair<int, bool>> g_outerState;
std::vector<HWND> g_open;

// Queues the script for the dialog it is about to open, then opens that dialog owned by the
// innermost open dialog or by the main window. The script recurses before ending its own dialog,
// so Nest(1) returns 101 only after depths 2 to 5 have returned 102 to 105.
INT_PTR Nest(int depth) {
    platform::AddDialogScript([depth](HWND h) {
        g_open.push_back(h);
        if (depth < 5) {
            INT_PTR inner = Nest(depth + 1);
            EXPECT_EQ(inner, 100 + depth + 1);
        } else {
            g_deepest = depth;
            for (std::size_t i = 0; i < g_open.size(); ++i)
                g_outerState.emplace_back(IsWindowVisible(g_open[i]) ? 1 : 0, IsWindowEnabled(g_open[i]) != 0);
        }
        // The handle is popped before this dialog ends, so the stack again ends with the dialog
        // one level out.
        g_open.pop_back();
        // Once its inner dialog has ended, this dialog must take input again.
        EXPECT_TRUE(IsWindowEnabled(h));
        EndDialog(h, 100 + depth);
    });
    HWND owner = g_open.empty() ? MainWindow.load() : g_open.back();
    return DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kRawTemplate), owner, &PlainProc, 0);
}

TEST_P(DialogPlatform, ModalDialogsNestFiveDeep) {
    g_deepest = 0;
    g_outerState.clear();
    g_open.clear();
    EXPECT_EQ(Nest(1), 101);
    EXPECT_EQ(g_deepest, 5);
    ASSERT_EQ(g_outerState.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(g_outerState[i].first, 1) << i;
        EXPECT_EQ(g_outerState[i].second, i == 4) << i;  // only the innermost takes input
    }
    // Closing the outermost dialog re-enables the main window as well.
    EXPECT_TRUE(IsWindowEnabled(main_));
}

// A dialog that counts the notifications it gets.
class cCountingDialog : public cEdDialog {
public:
    // The combo is bound to value with names as its item texts, and the check box is bound to
    // flag; OnInitDialog adds and loads them, which selects index 1 for value 1.
    cCountingDialog() : cEdDialog(kRawTemplate, nullptr, 1, nullptr) {
        DialogClass<cCountingDialog>::Attach(this);
        SizeCtrls(combos, 1);
        combos[0].SetParam(kRawCombo, &value, &names, 0);
        SizeCtrls(checks, 1);
        checks[0].SetParam(kRawCheck, &flag);
    }
    ~cCountingDialog() override { DialogClass<cCountingDialog>::Detach(this); }
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override {
        cDialog::OnInitDialog(wParam, lParam);
        AddCtrls(combos);
        AddCtrls(checks);
        LoadControls();
        ready = 1;
    }
    void OnCommand(WPARAM wParam, LPARAM lParam) override {
        // Counts only notifications from the combo and the check box, then lets the base class
        // handle every command.
        if (LOWORD(wParam) == kRawCombo || LOWORD(wParam) == kRawCheck) ++notes;
        cEdDialog::OnCommand(wParam, lParam);
    }
    LRESULT MsgProc(HWND h, UINT m, WPARAM w, LPARAM l) override {
        LRESULT r = DefProc(h, m, w, l);
        if (m == WM_CLOSE) End(0);
        return r;
    }

    std::vector<std::string> names{"a", "b"};
    int value = 1;
    int flag = 0;
    int notes = 0;
    CtrlVector<cCtrlCombo<int>> combos;
    CtrlVector<cCtrlCheck<int>> checks;
};

TEST_P(DialogPlatform, ProgramChangesWhileOpenNotifyNothing) {
    cCountingDialog dlg;
    platform::AddDialogScript([&](HWND h) {
        // The count is reset at the script's start so only the changes made below are counted.
        dlg.notes = 0;
        cCtrlCombo<int>& combo = dlg.combos[0].ctrl;
        HWND box = GetDlgItem(h, kRawCombo);
        EXPECT_EQ(SendMessage(box, CB_GETCURSEL, 0, 0), 1);
        // Refilled with more items, then a raised minimum.
        dlg.names = {"v", "w", "x", "y", "z"};
        combo.SetItems(&dlg.names);
        EXPECT_EQ(SendMessage(box, CB_GETCOUNT, 0, 0), 5);
        EXPECT_EQ(SendMessage(box, CB_GETCURSEL, 0, 0), 1);
        // By the checks here, SetMin raises the stored value to the minimum, and SelectData(6)
        // with minimum 3 selects index 3, whose text is "y".
        combo.SetMin(3);
        EXPECT_EQ(dlg.value, 3);
        combo.SelectData(6);
        EXPECT_EQ(SendMessage(box, CB_GETCURSEL, 0, 0), 3);
        EXPECT_EQ(combo.GetValue(), 6);
        char text[16] = {};
        GetWindowTextA(box, text, sizeof text);
        EXPECT_STREQ(text, "y");
        dlg.checks[0].ctrl.SetCheck(1);
        CheckDlgButton(h, kRawCheck, BST_UNCHECKED);
        SendMessage(box, CB_SETCURSEL, 0, 0);
        EXPECT_EQ(dlg.notes, 0);
        // The user's choice does notify.
        Pick(h, kRawCombo, 4);
        Click(h, kRawCheck);
        EXPECT_EQ(dlg.notes, 2);
        Click(h, kIdEdOk);
    });
    EXPECT_EQ(dlg.DoModal(0), IDOK);
    EXPECT_EQ(dlg.value, 7);
    EXPECT_EQ(dlg.flag, 1);
}

// The shot preview on the screen follows the typed graphic number: cell 31
// is taken from 32,16 of the shot sheet.
TEST_P(DialogPlatform, ShotPreviewShowsTheTypedCell) {
    MakeSheet(StdPictures[kPicShot], kPicShot, 128, 480);
    cEdCmd cmd;
    cmd.m_cCmdKind = 11;
    cmd.NewShot();
    cmd.m_pShot->m_nGraphic = 2;
    std::uint32_t before = 0, after = 0, image = 0;
    platform::AddDialogScript([&](HWND h) {
        HWND preview = GetDlgItem(h, kIdShotPreview);
        auto shown = [&](int x, int y) {
            // The Qt back end reads the pixel drawn on screen, while the headless one reads the
            // dialog's preview image.
            return GetParam() ? platform::qt::PixelAt(preview, x, y)
                              : DialogClass<cCmdShotDialog>::live->preview.image.PixelAt(x, y);
        };
        before = shown(0, 0);
        Type(h, kIdShotGraphic, "31");
        after = shown(4, 8);
        image = DialogClass<cCmdShotDialog>::live->preview.image.PixelAt(4, 8);
        Click(h, kIdEdCancel);
    });
    EXPECT_EQ(Run(kIdCmdShotDialog, cmd, 0, nullptr), 0);
    EXPECT_EQ(Decode(before), (SourcePixel{kPicShot, 0, 32}));
    // Cell 31 sampled at 4,8 decodes to 36,24 of the shot sheet, which is its origin 32,16 plus
    // that offset.
    EXPECT_EQ(Decode(after), (SourcePixel{kPicShot, 36, 24}));
    EXPECT_EQ(after, image);
    StdPictures[kPicShot].Release();
}

INSTANTIATE_TEST_SUITE_P(BackEnds, DialogPlatform, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Qt" : "Headless"; });

}  // namespace
