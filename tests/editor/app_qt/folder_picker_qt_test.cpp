// The folder picker on the real window system (Qt, off screen) in a project
// kept in a folder named in Japanese, as the bitmap tool asks for its output
// folder: it opens in the project's bmp/convert, a folder picked there comes
// back as a program path (code page 932) that becomes relative to the
// project, and a folder that code page 932 cannot name (Hangul) is refused
// with a box that names it.
#define QT_NO_KEYWORDS
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "editor/dialogs/folder_tools.h"
#include "engine/core/paths.h"
#include "engine/window/window_system.h"
#include "platform/win/qt/qt_window_system.h"
#include "platform/win/window_core.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// ゲーム制作/はじめてのゲーム, in UTF-8 and in code page 932.
constexpr const char* kProject =
    "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0\xE5\x88\xB6\xE4\xBD\x9C/"
    "\xE3\x81\xAF\xE3\x81\x98\xE3\x82\x81\xE3\x81\xA6\xE3\x81\xAE\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0";
constexpr const char* kProjectCp932 =
    "\x83\x51\x81\x5B\x83\x80\x90\xA7\x8D\xEC/\x82\xCD\x82\xB6\x82\xDF\x82\xC4\x82\xCC\x83\x51\x81\x5B\x83\x80";
// 出力 and 게임 (Hangul).
constexpr const char* kOutput = "\xE5\x87\xBA\xE5\x8A\x9B";
constexpr const char* kOutputCp932 = "\x8F\x6F\x97\xCD";
constexpr const char* kHangul = "\xEA\xB2\x8C\xEC\x9E\x84";

LRESULT OwnerProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

class FolderPickerQt : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ASSERT_EQ(engine::StartWindowSystem(&platform::qt::WindowSystem(), 0, nullptr), 1);
        fs::create_directories(fs::path(kProject) / "bmp/convert");
        fs::create_directories(fs::path(kProject) / "bmp" / kOutput);
        fs::create_directories(fs::path(kProject) / "bmp" / kHangul);
        fs::current_path(kProject);
        WNDCLASSEXA wc;
        wc.lpfnWndProc = &OwnerProc;
        wc.lpszClassName = "PickerOwner";
        RegisterClassExA(&wc);
        owner_ = CreateWindowExA(0, "PickerOwner", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 20, 300, 200,
                                 nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override {
        DestroyWindow(owner_);
        UnregisterClassA("PickerOwner", nullptr);
        engine::StopWindowSystem();
    }

    // Once the picker is up: notes the folder it shows, goes to `to` and
    // takes it; a box that follows is noted and answered.
    void PickWhenUp(const fs::path& to) {
        auto* timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [this, timer, to] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* picker = qobject_cast<QFileDialog*>(modal)) {
                shownFolder_ = picker->directory().absolutePath().toStdString();
                picker->setDirectory(QString::fromStdString(to.string()));
                static_cast<QDialog*>(picker)->accept();
            } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                boxText_ = box->text().toStdString();
                box->button(QMessageBox::Ok)->click();
                timer->stop();
                timer->deleteLater();
            }
        });
        timer->start();
        timer_ = timer;
    }
    void StopWatching() { delete timer_.data(); }

    HWND owner_ = nullptr;
    QPointer<QTimer> timer_;
    std::string shownFolder_;
    std::string boxText_;
    testing_support::TempDir dir_;
};

TEST_F(FolderPickerQt, OpensInTheProjectAndTakesOnlyFoldersCodePage932CanName) {
    const fs::path here = fs::current_path();
    const std::string title = "\x8F\x6F\x97\xCD\x90\xE6\x82\xCC\x83\x70\x83\x58\x8E\x77\x92\xE8";  // 出力先のパス指定
    char chosen[MAX_PATH] = {};

    PickWhenUp(here / "bmp" / kOutput);
    ASSERT_EQ(ChooseFolder(owner_, chosen, "bmp\\convert\\", title.c_str()), 1);
    StopWatching();
    EXPECT_EQ(shownFolder_, (here / "bmp/convert").string());
    EXPECT_EQ(std::string(chosen), dir_.Path() + "/" + kProjectCp932 + "/bmp/" + kOutputCp932);
    std::string relative = chosen;
    ASSERT_EQ(ToRelativePath(relative), 1);
    EXPECT_EQ(relative, std::string(".\\bmp\\") + kOutputCp932);
    EXPECT_TRUE(boxText_.empty()) << boxText_;

    PickWhenUp(here / "bmp" / kHangul);
    EXPECT_EQ(ChooseFolder(owner_, chosen, "bmp\\convert\\", title.c_str()), 0);
    StopWatching();
    EXPECT_EQ(boxText_, "ファイル名に使えない文字が含まれています。\n" + (here / "bmp" / kHangul).string());
    EXPECT_EQ(std::string(chosen), "");
}

}  // namespace
