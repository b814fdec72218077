// The game player's dialogs on the real window system (Qt's offscreen
// platform): standard buttons in Japanese, the file dialogs' titles and
// folders, texts that fit their controls, and the main window active after
// the drawing-mode dialog.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/window/window_system.h"
#include "game/app/game_player_run_fixture.h"
#include "game/app/draw_mode_dialog.h"
#include "game/app/name_entry_dialog.h"
#include "game/app/stage_file_dialog.h"
#include "game/state/boot_data.h"
#include "game/state/game_objects.h"
#include "game/state/ini_data.h"
#include "platform/win/dialog.h"
#include "platform/win/message_box.h"
#include "platform/win/qt/qt_internal.h"
#include "platform/win/qt/qt_window_system.h"
#include "platform/win/user_input.h"
#include "support/temp_dir.h"
#include "tools/game_screenshot/minimal_project.h"

namespace {

namespace fs = std::filesystem;

// Runs the game player's dialogs on the Qt back end with Qt's offscreen platform and checks what
// Qt actually shows. Each fixture starts the window system in SetUp and stops it in TearDown.
// QtDialogsTest also saves and restores IniData and BootData around tests that change them. Qt's
// own modal widgets (message boxes, file dialogs) block the call that opens them, so WhenModalIsUp
// registers a polling timer before that call; the timer inspects the widget and closes it so the
// call can return. Dialogs of the window system are driven instead by dialog scripts, and
// ClippedTexts measures their controls' texts.
class QtDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 leaves a platform already chosen in the environment in place; it is
        // set before the window system starts.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        ASSERT_EQ(engine::StartWindowSystem(&platform::qt::WindowSystem(), 0, nullptr), 1);
        // Copies of the globals that the tests below overwrite, put back in TearDown.
        ini_ = IniData;
        boot_ = BootData;
        // Japanese texts, which the tests expect unless they set English themselves.
        IniData.English = 0;
        // Drops scripts left by an earlier test, so none of them runs on this test's dialogs.
        platform::ClearDialogScripts();
    }
    void TearDown() override {
        platform::ClearDialogScripts();
        IniData = ini_;
        BootData = boot_;
        engine::StopWindowSystem();
    }
    // Runs `look` on the modal Qt widget once it is up (a message box or a
    // file dialog of Qt's own, not a window of the window system); another
    // kind of widget fails the test and is closed.
    template <class Widget>
    static void WhenModalIsUp(std::function<void(Widget*)> look) {
        // Made on the heap because it must outlive this call and run inside the modal loop; it
        // removes itself once it has found a modal widget.
        auto* timer = new QTimer;
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [timer, look] {
            QWidget* modal = QApplication::activeModalWidget();
            // No modal widget yet: the timer keeps firing every 20 ms until one appears.
            if (!modal) return;
            timer->stop();
            // deleteLater rather than delete, since this runs inside the timer's own timeout
            // signal.
            timer->deleteLater();
            if (auto* widget = qobject_cast<Widget*>(modal)) {
                look(widget);
            } else {
                ADD_FAILURE() << "another modal widget: " << modal->metaObject()->className();
                // Closing the unexpected widget lets the blocking call return, so the test fails
                // rather than hangs.
                modal->close();
            }
        });
        timer->start();
    }
    static QString Shown(const QString& buttonText) {
        QString t = buttonText;
        // Strips a "(&X)" mnemonic suffix and then any lone '&': "いいえ(&N)" becomes "いいえ" and
        // "&Yes" becomes "Yes".
        t.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
        t.remove(QLatin1Char('&'));
        return t;
    }
    testing_support::TempDir dir_;
    cIniData ini_;
    cBootData boot_;
};

TEST_F(QtDialogsTest, StandardButtonsReadInJapanese) {
    struct Case {
        UINT type;
        std::vector<QString> buttons;
    };
    const Case cases[] = {
        {MB_YESNO, {"はい", "いいえ"}},
        {MB_YESNOCANCEL, {"はい", "いいえ", "キャンセル"}},
        {MB_OKCANCEL, {"OK", "キャンセル"}},
    };
    for (const Case& c : cases) {
        std::vector<QString> seen;
        QString title, text;
        WhenModalIsUp<QMessageBox>([&](QMessageBox* box) {
            title = box->windowTitle();
            text = box->text();
            for (QAbstractButton* b : box->buttons()) seen.push_back(Shown(b->text()));
            // Closing the box is what lets MessageBoxA below return.
            box->reject();
        });
        // Blocks until the timer callback registered just above has closed the box.
        MessageBoxA(nullptr, "終了しますか？", "終了確認", c.type);
        // Buttons are compared as sets, so their order in the box does not matter.
        std::sort(seen.begin(), seen.end());
        std::vector<QString> expected = c.buttons;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(seen, expected) << c.type;
        EXPECT_EQ(title, QStringLiteral("終了確認"));
        EXPECT_EQ(text, QStringLiteral("終了しますか？"));
    }
}

// The titles are the system's own texts, and each dialog opens in its folder
// (given with or without the trailing separator), the open dialogs with an
// empty name field and the save dialog with the proposed name.
TEST_F(QtDialogsTest, FileDialogsShowTheirTitleInTheirFolder) {
    // The dialogs are expected to open in these folders, so they must exist.
    fs::create_directories("user_data/yolm");
    fs::create_directories("data/brek");
    const QString root = QString::fromStdString(fs::current_path().string());
    struct Case {
        int mode;
        QString title, folder, name;
    };
    const Case cases[] = {
        {kSelectStage, "ステージファイルの読み込み", root + "/data/brek", ""},
        {kSelectReplay, "リプレイファイルの読み込み", root + "/user_data/yolm", ""},
        {kSaveReplay, "リプレイファイルの保存", root + "/user_data/yolm", "c01__2026__01_02__03_04.yolm_921"},
    };
    for (const Case& c : cases) {
        QString title, folder, name;
        WhenModalIsUp<QFileDialog>([&](QFileDialog* dialog) {
            title = dialog->windowTitle();
            folder = dialog->directory().absolutePath();
            // If Qt's dialog has no field of that object name, name stays empty, and only the two
            // open cases can pass.
            if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name = edit->text();
            dialog->reject();
        });
        std::string path = "user_data\\yolm\\c01__2026__01_02__03_04.yolm_921";
        // The dialog was rejected, so no file is selected.
        EXPECT_FALSE(RunFileSelect(c.mode, path));
        EXPECT_EQ(title, c.title) << c.mode;
        EXPECT_EQ(folder, c.folder) << c.mode;
        EXPECT_EQ(name, c.name) << c.mode;
    }
}

// Every text of a dialog fits its control in the font the programs ship.
std::vector<std::string> ClippedTexts(HWND dialog) {
    std::vector<std::string> clipped;
    // Children without a Qt widget are skipped.
    for (HWND child : dialog->children) {
        QWidget* w = platform::qt::WidgetOf(child);
        if (!w) continue;
        const QFontMetrics fm = w->fontMetrics();
        QString text;
        bool fits = true;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            text = label->text();
            if (text.isEmpty()) continue;
            // A wrapping label must fit its height at its width; any other label must fit its text
            // on one line.
            fits = label->wordWrap() ? label->heightForWidth(w->width()) <= w->height()
                                     : fm.horizontalAdvance(text) <= w->width();
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            text = group->title();
            // The title gets two average character widths of room beyond its own width.
            fits = fm.horizontalAdvance(text) + 2 * fm.averageCharWidth() <= w->width();
        } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
            text = static_cast<QAbstractButton*>(w)->text();
            // The height may exceed the control by up to 2 pixels: a hint of 22 still fits a
            // 20-pixel box.
            fits = w->sizeHint().width() <= w->width() && w->sizeHint().height() <= w->height() + 2;
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            text = button->text();
            // Push buttons need 6 pixels beyond the text width and the font's full height.
            fits = fm.horizontalAdvance(text) + 6 <= w->width() && fm.height() <= w->height();
        } else {
            // Other widgets, such as edit fields, are not measured.
            continue;
        }
        if (!fits) clipped.push_back(text.toStdString());
    }
    return clipped;
}

TEST_F(QtDialogsTest, DialogTextsFitTheirControls) {
    fs::create_directories("user_data");
    // Both languages are checked, each pass starting from a fresh BootData.
    for (int english : {0, 1}) {
        SCOPED_TRACE(english);
        IniData.English = english;
        IniData.Direct3D = 2;
        BootData = cBootData();
        std::vector<std::string> drawMode, nameEntry;
        bool drawModeUp = false, nameEntryUp = false;
        // Registered before the call that opens the dialog; clicking Cancel ends the dialog so
        // ChooseDrawMode returns.
        platform::AddDialogScript([&](HWND d) {
            drawModeUp = true;
            drawMode = ClippedTexts(d);
            platform::UserClick(GetDlgItem(d, kDrawModeCancel));
        });
        ChooseDrawMode(nullptr);
        std::string name = "ABC";
        platform::AddDialogScript([&](HWND d) {
            nameEntryUp = true;
            nameEntry = ClippedTexts(d);
            // Clicking OK ends the dialog so RunNameEntry returns.
            platform::UserClick(GetDlgItem(d, kNameEntryOk));
        });
        RunNameEntry(nullptr, &name);
        // Without these flags, a dialog that never opened would leave both lists empty and pass.
        EXPECT_TRUE(drawModeUp);
        EXPECT_TRUE(nameEntryUp);
        EXPECT_EQ(drawMode, std::vector<std::string>{});
        EXPECT_EQ(nameEntry, std::vector<std::string>{});
    }
}

// The whole player on the real window system: the first start asks for the
// drawing mode, and the game runs once the dialog has ended.
class QtGameRunTest : public game_test::GamePlayerRunTest {
protected:
    void SetUp() override {
        GamePlayerRunTest::SetUp();
        // Set after the base fixture's SetUp, with the same platform choice as QtDialogsTest.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        ASSERT_EQ(engine::StartWindowSystem(&platform::qt::WindowSystem(), 0, nullptr), 1);
        ScriptEveryScene();
    }
    void TearDown() override {
        // The window system stops before the base fixture tears down.
        engine::StopWindowSystem();
        GamePlayerRunTest::TearDown();
    }
};

TEST_F(QtGameRunTest, TheGameRunsAfterTheDrawingModeDialog) {
    game_test::WriteGameProject("Direct3D=2\nWindowMode=1\nExit\n");
    const game_test::DrawModeRun run = RunThroughTheDrawingModeDialog();
    EXPECT_TRUE(run.asked);
    EXPECT_EQ(run.code, 0);
    // Frames counted after the dialog, showing that the game went on running.
    EXPECT_GE(run.frames, 5);
    EXPECT_TRUE(run.mainActive);
}

}  // namespace
