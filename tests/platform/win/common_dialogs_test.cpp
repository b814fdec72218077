// Where the file dialogs open and which name they propose, as native paths.
#include "platform/win/common_dialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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

}  // namespace
