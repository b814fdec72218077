#include <gtest/gtest.h>

#include <list>
#include <string>

#include "engine/window/file_dialogs.h"
#include "engine/window/mouse.h"
#include "platform/input/keyboard_state.h"
#include "platform/win/message_box.h"
#include "support/temp_dir.h"

namespace {

TEST(Mouse, PressAndReleaseAreReportedOnce) {
    platform::ReleaseAllKeys();
    MouseLeftLatch = MouseRightLatch = 0;
    cMouse m;
    struct Step {
        bool left;
        int pressed, released, down;
    } steps[] = {{true, 1, 0, 1}, {true, 0, 0, 1}, {false, 0, 1, 0}, {false, 0, 0, 0}, {true, 1, 0, 1}};
    for (const auto& s : steps) {
        platform::SetKeyDown(VK_LBUTTON, s.left);
        EXPECT_EQ(m.Update(7), 1);
        EXPECT_EQ(m.leftPressed, s.pressed);
        EXPECT_EQ(m.leftReleased, s.released);
        EXPECT_EQ(m.leftDown, s.down);
        EXPECT_EQ(m.rightDown, 0);
    }
    // A second state updated after the same press does not see it again.
    cMouse other;
    other.Update(7);
    EXPECT_EQ(other.leftPressed, 0);
    platform::ReleaseAllKeys();
    MouseLeftLatch = 0;
}

class FileDialogs : public ::testing::Test {
protected:
    testing_support::TempDir dir;
};

TEST_F(FileDialogs, MultipleSelectionJoinsTheFolderWithEachName) {
    testing_support::WriteBytes("a.txt", {1});
    testing_support::WriteBytes("b.txt", {1});
    std::string folder = dir.Path();
    platform::ScriptFileDialog({folder + "/a.txt", folder + "/b.txt"});
    char buffer[1024] = "old";
    std::list<std::string> files;
    ASSERT_EQ(OpenFileDlg(nullptr, buffer, sizeof buffer, folder.c_str(), "Open", "Text\0*.txt\0\0", "txt", 1, &files), 1);
    EXPECT_EQ(files, (std::list<std::string>{folder + "\\a.txt", folder + "\\b.txt"}));
    auto request = platform::LastFileDialogRequest();
    EXPECT_EQ(request.flags, 0xA120Cu);
    ASSERT_EQ(request.filters.size(), 1u);
    EXPECT_EQ(request.filters[0].second, "*.txt");

    platform::ScriptFileDialog({folder + "/a.txt"});
    files.clear();
    ASSERT_EQ(OpenFileDlg(nullptr, buffer, sizeof buffer, folder.c_str(), "Open", "Text\0*.txt\0\0", "txt", 0, &files), 1);
    EXPECT_EQ(files, std::list<std::string>{folder + "/a.txt"});
    EXPECT_EQ(platform::LastFileDialogRequest().flags, 0xA100Cu);

    // Cancelled, or a file that does not exist: 0 and the list untouched.
    platform::ScriptFileDialog({});
    platform::ScriptFileDialog({folder + "/missing.txt"});
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(OpenFileDlg(nullptr, buffer, sizeof buffer, folder.c_str(), "Open", nullptr, nullptr, 0, &files), 0);
        EXPECT_EQ(files.size(), 1u);
        EXPECT_EQ(buffer[0], '\0');
    }
}

TEST_F(FileDialogs, SaveAcceptsANewNameAndAddsTheExtension) {
    std::string folder = dir.Path();
    platform::ScriptFileDialog({folder + "/new"});
    char buffer[260] = "keep";
    ASSERT_EQ(SaveFileDlg(nullptr, buffer, folder.c_str(), "Save", "Data\0*.dat\0\0", "dat", 0), 1);
    EXPECT_EQ(std::string(buffer), folder + "/new.dat");
    // With "must exist" (the flags an open dialog uses) the same name is refused.
    platform::ScriptFileDialog({folder + "/new"});
    OPENFILENAMEA ofn;
    ofn.lpstrFile = buffer;
    ofn.nMaxFile = sizeof buffer;
    ofn.Flags = OFN_FILEMUSTEXIST;
    EXPECT_FALSE(GetSaveFileNameA(&ofn));
    // The keep flag leaves the buffer as the initial name.
    platform::ScriptFileDialog({});
    std::strcpy(buffer, "start.dat");
    EXPECT_EQ(SaveFileDlg(nullptr, buffer, nullptr, nullptr, nullptr, nullptr, 1), 0);
    EXPECT_STREQ(buffer, "start.dat");
}

TEST(QuitConfirmation, OnlyYesQuits) {
    struct Case {
        int english;
        int answer;
        int result;
        const char* text;
        const char* caption;
    } cases[] = {
        {1, IDYES, 1, "Would you like to quit?\n", "End confirmation"},
        {1, IDNO, 0, "Would you like to quit?\n", "End confirmation"},
        {0, IDYES, 1, "終了しますか？\n", "終了確認"},
        {0, IDNO, 0, "終了しますか？\n", "終了確認"},
    };
    for (const auto& c : cases) {
        platform::ClearShownMessageBoxes();
        platform::ScriptMessageBoxAnswers({c.answer});
        EXPECT_EQ(ConfirmQuit(nullptr, c.english), c.result);
        auto boxes = platform::ShownMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(boxes[0].caption, c.caption);
        EXPECT_EQ(boxes[0].type, MB_YESNO);
    }
}

}  // namespace
