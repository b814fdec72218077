// Where the file dialogs open and which name they propose, as native paths,
// and what becomes of the path the user chose.
#include "platform/win/common_dialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/win/message_box.h"
#include "support/temp_dir.h"

namespace {

TEST(DialogFolder, ProgramFoldersBecomeNativeFoldersWithOrWithoutTheirSeparator) {
    testing_support::TempDir dir;
    std::filesystem::create_directories("user_data/yolm");
    std::filesystem::create_directories("data/brek");
    const std::string root = std::filesystem::current_path().string();
    struct Case {
        std::string given;
        std::string folder;
    };
    const Case cases[] = {
        {"user_data\\yolm", root + "/user_data/yolm"},
        {"user_data\\yolm\\", root + "/user_data/yolm"},
        {"data\\brek\\", root + "/data/brek"},
        {"data/brek", root + "/data/brek"},
        {"USER_DATA\\Yolm", root + "/user_data/yolm"},
        {"", root},
        {"missing\\folder\\", root},
        {root + "/data/brek/", root + "/data/brek"},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::DialogFolder(c.given), c.folder) << c.given;
}

TEST(DialogFolder, AProposedNameKeepsItsFileAndUsesNativeSeparators) {
    testing_support::TempDir dir;
    std::filesystem::create_directories("user_data/yolm");
    const std::string root = std::filesystem::current_path().string();
    EXPECT_EQ(platform::DialogFileName("user_data\\yolm\\c01__2026.yolm_921"), root + "/user_data/yolm/c01__2026.yolm_921");
    EXPECT_EQ(platform::DialogFileName("User_Data\\YOLM\\new.yolm_921"), root + "/user_data/yolm/new.yolm_921");
    EXPECT_EQ(platform::DialogFileName("/abs/user_data\\yolm\\a.yolm_921"), "/abs/user_data/yolm/a.yolm_921");
    EXPECT_EQ(platform::DialogFileName(""), "");
}

// A project in a folder named in Japanese: the dialog opens in it, the name
// it proposes lies in it.
TEST(DialogFolder, AFolderNamedInJapaneseOpensAsItsNativePath) {
    testing_support::TempDir dir;
    // ゲーム制作/はじめてのゲーム/data/brek
    const std::string project = dir.Path() + "/\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0\xE5\x88\xB6\xE4\xBD\x9C/"
                                             "\xE3\x81\xAF\xE3\x81\x98\xE3\x82\x81\xE3\x81\xA6\xE3\x81\xAE\xE3\x82\xB2"
                                             "\xE3\x83\xBC\xE3\x83\xA0";
    std::filesystem::create_directories(project + "/data/brek");
    const std::string programProject = dir.Path() + "/\x83\x51\x81\x5B\x83\x80\x90\xA7\x8D\xEC\\"
                                                    "\x82\xCD\x82\xB6\x82\xDF\x82\xC4\x82\xCC\x83\x51\x81\x5B\x83\x80";
    EXPECT_EQ(platform::DialogFolder(programProject + "\\data\\brek\\"), project + "/data/brek");
    // ステージ.brek_921 beside it.
    EXPECT_EQ(platform::DialogFileName(programProject + "\\DATA\\brek\\\x83\x58\x83\x65\x81\x5B\x83\x57.brek_921"),
              project + "/data/brek/\xE3\x82\xB9\xE3\x83\x86\xE3\x83\xBC\xE3\x82\xB8.brek_921");
}

// The path chosen in a dialog becomes a program path; one that code page 932
// cannot hold is refused with a box that names it, so no other file is taken.
TEST(ChosenProgramPath, PathsCodePage932CannotHoldAreRefusedAndNamed) {
    const struct {
        const char* native;
        const char* program;  // null: refused
    } cases[] = {
        {"/home/a/data/brek/w.brek_921", "/home/a/data/brek/w.brek_921"},
        // /home/a/はじめて/ソフト.bmp
        {"/home/a/\xE3\x81\xAF\xE3\x81\x98\xE3\x82\x81\xE3\x81\xA6/\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88.bmp",
         "/home/a/\x82\xCD\x82\xB6\x82\xDF\x82\xC4/\x83\x5C\x83\x74\x83\x67.bmp"},
        {"/home/a/\xEA\xB2\x8C\xEC\x9E\x84/bmp", nullptr},  // 게임 (Hangul)
        {"/home/a/\xF0\x9F\x98\x80", nullptr},             // an emoji
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.native);
        platform::ClearShownMessageBoxes();
        std::string program = "untouched";
        EXPECT_EQ(platform::ChosenProgramPath(nullptr, c.native, &program), c.program != nullptr);
        EXPECT_EQ(program, c.program ? c.program : "untouched");
        const auto boxes = platform::ShownMessageBoxes();
        if (c.program) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, std::string("ファイル名に使えない文字が含まれています。\n") + c.native);
            EXPECT_EQ(boxes[0].caption, "エラー");
        }
    }
    platform::ClearShownMessageBoxes();
}

}  // namespace
