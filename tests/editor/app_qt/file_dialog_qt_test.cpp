// The open-file dialog on the real window system (Qt, off screen), asked for
// again and again as the stage open command asks for it: each request shows
// it as a new one (its title, its folder, no name typed, the first filter,
// nothing selected, back and forward not to be pressed), also when the
// window that owned it last is gone; the one made first serves the next
// requests in its folder until the user goes to another folder in it.
#define QT_NO_KEYWORDS
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/window/window_system.h"
#include "platform/sys/text.h"
#include "platform/win/common_dialogs.h"
#include "platform/win/qt/qt_internal.h"
#include "platform/win/qt/qt_window_system.h"
#include "platform/win/window_core.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

LRESULT OwnerProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

// What the dialog showed when it came up.
struct Seen {
    QPointer<QFileDialog> dialog;
    QFileDialog* address = nullptr;
    QString title, folder, typed, filter;
    int selectedRows = -1;
    bool back = true, forward = true;
    QWidget* parent = nullptr;
};

class FileDialogQt : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ASSERT_EQ(engine::StartWindowSystem(&platform::qt::WindowSystem(), 0, nullptr), 1);
        fs::create_directories("data/brek/old");
        for (const char* name : {"data/brek/a.brek_921", "data/brek/b.brek_921", "data/brek/old/c.brek_921"})
            std::ofstream(name) << "x";
        WNDCLASSEXA wc;
        wc.lpfnWndProc = &OwnerProc;
        wc.lpszClassName = "DialogOwner";
        RegisterClassExA(&wc);
    }
    void TearDown() override {
        UnregisterClassA("DialogOwner", nullptr);
        engine::StopWindowSystem();
    }

    static HWND NewOwner() {
        return CreateWindowExA(0, "DialogOwner", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 20, 300, 200, nullptr,
                               nullptr, nullptr, nullptr);
    }

    // Runs `act` on the file dialog once it is up, after noting what it shows.
    static void WhenUp(Seen& seen, std::function<void(QFileDialog*)> act) {
        auto* timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [timer, &seen, act] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            timer->stop();
            timer->deleteLater();
            seen.dialog = dialog;
            seen.address = dialog;
            seen.title = dialog->windowTitle();
            seen.folder = dialog->directory().absolutePath();
            seen.typed = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            seen.filter = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->currentText();
            seen.selectedRows =
                static_cast<int>(dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"))
                                     ->selectionModel()
                                     ->selectedRows()
                                     .size());
            seen.back = dialog->findChild<QToolButton*>(QStringLiteral("backButton"))->isEnabled();
            seen.forward = dialog->findChild<QToolButton*>(QStringLiteral("forwardButton"))->isEnabled();
            seen.parent = dialog->parentWidget();
            act(dialog);
        });
        timer->start();
    }

    // The user's pick: the name typed into the name field.
    static void TypeName(QFileDialog* dialog, const char* name) {
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromUtf8(name));
    }

    // The stage open command's request; the title in UTF-8.
    static bool Open(HWND owner, const char* title, std::string& chosen, const char* folder = "data\\brek") {
        const std::string shown = platform::Utf8ToCp932(title);
        char file[260] = {};
        OPENFILENAMEA ofn;
        ofn.hwndOwner = owner;
        ofn.lpstrFilter = "StageFile ( *.brek_ )\0*.brek_*\0Every file\0*.*\0";
        ofn.lpstrFile = file;
        ofn.nMaxFile = sizeof file;
        ofn.lpstrInitialDir = folder;
        ofn.lpstrTitle = shown.c_str();
        ofn.lpstrDefExt = "brek_*";
        ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
        const BOOL ok = GetOpenFileNameA(&ofn);
        chosen = ok ? file : "";
        return ok != 0;
    }

    QString Folder(const char* under = "data/brek") const {
        return QString::fromStdString(fs::absolute(under).lexically_normal().string());
    }

    testing_support::TempDir dir_;
};

// A name typed, the second filter taken and a file selected, then cancelled;
// the next request, from a window made after the first one's was destroyed,
// shows the same dialog as new, and its pick is the answer.
TEST_F(FileDialogQt, NextRequestShowsTheDialogAsNew) {
    HWND first = NewOwner();
    Seen before, after;
    std::string chosen;
    WhenUp(before, [](QFileDialog* d) {
        d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("typed"));
        d->selectNameFilter(QStringLiteral("Every file (*.*)"));
        d->selectFile(QStringLiteral("b.brek_921"));
        d->reject();
    });
    EXPECT_FALSE(Open(first, "読み込むファイルの選択", chosen));
    EXPECT_EQ(before.title, QStringLiteral("読み込むファイルの選択"));
    EXPECT_EQ(before.folder, Folder());
    EXPECT_EQ(before.parent, platform::qt::WidgetOf(first));
    // Kept, hidden, for the next request.
    ASSERT_FALSE(before.dialog.isNull());
    EXPECT_FALSE(before.dialog->isVisible());
    DestroyWindow(first);
    // The owner's widget goes with the events.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();

    HWND second = NewOwner();
    WhenUp(after, [](QFileDialog* d) {
        TypeName(d, "a.brek_921");
        static_cast<QDialog*>(d)->accept();
    });
    EXPECT_TRUE(Open(second, "ステージを選ぶ", chosen));
    EXPECT_EQ(after.address, before.address);
    EXPECT_EQ(after.title, QStringLiteral("ステージを選ぶ"));
    EXPECT_EQ(after.folder, Folder());
    EXPECT_EQ(after.typed, QString());
    EXPECT_EQ(after.filter, QStringLiteral("StageFile ( *.brek_ ) (*.brek_*)"));
    EXPECT_EQ(after.selectedRows, 0);
    EXPECT_FALSE(after.back);
    EXPECT_FALSE(after.forward);
    EXPECT_EQ(after.parent, platform::qt::WidgetOf(second));
    EXPECT_EQ(chosen, fs::absolute("data/brek/a.brek_921").lexically_normal().string());
    DestroyWindow(second);
}

// A dialog made for another folder than the last one's shows no way back to
// that folder (a new Qt dialog passes through the folder Qt remembers from
// the last one), and it is kept: the user went nowhere in it.
TEST_F(FileDialogQt, ADialogInAnotherFolderShowsNoWayBackAndIsKept) {
    HWND owner = NewOwner();
    Seen old, made, next;
    std::string chosen;
    WhenUp(old, [](QFileDialog* d) { d->reject(); });
    EXPECT_FALSE(Open(owner, "読み込むファイルの選択", chosen, "data\\brek\\old"));
    EXPECT_EQ(old.folder, Folder("data/brek/old"));

    WhenUp(made, [](QFileDialog* d) { d->reject(); });
    EXPECT_FALSE(Open(owner, "読み込むファイルの選択", chosen));
    EXPECT_NE(made.address, old.address);
    EXPECT_EQ(made.folder, Folder());
    EXPECT_FALSE(made.back);
    EXPECT_FALSE(made.forward);
    ASSERT_FALSE(made.dialog.isNull());

    WhenUp(next, [](QFileDialog* d) { d->reject(); });
    EXPECT_FALSE(Open(owner, "読み込むファイルの選択", chosen));
    EXPECT_EQ(next.address, made.address);
    EXPECT_EQ(next.folder, Folder());
    EXPECT_FALSE(next.back);
    EXPECT_FALSE(next.forward);
    DestroyWindow(owner);
}

// A dialog in which the user went to another folder is not kept (a new one
// reads where the user went last from Qt's settings): the next request makes
// a new one, in the requested folder.
TEST_F(FileDialogQt, AfterGoingElsewhereTheNextDialogIsNew) {
    HWND owner = NewOwner();
    Seen before, after;
    std::string chosen;
    WhenUp(before, [this](QFileDialog* d) {
        d->setDirectory(Folder("data/brek/old"));
        TypeName(d, "c.brek_921");
        static_cast<QDialog*>(d)->accept();
    });
    EXPECT_TRUE(Open(owner, "読み込むファイルの選択", chosen));
    EXPECT_EQ(chosen, fs::absolute("data/brek/old/c.brek_921").lexically_normal().string());
    EXPECT_TRUE(before.dialog.isNull());

    WhenUp(after, [](QFileDialog* d) { d->reject(); });
    EXPECT_FALSE(Open(owner, "読み込むファイルの選択", chosen));
    EXPECT_EQ(after.folder, Folder());
    EXPECT_EQ(after.typed, QString());
    EXPECT_EQ(after.selectedRows, 0);
    DestroyWindow(owner);
}

}  // namespace
