/*
 * Tests the path helpers. These swap or cut extensions, build numbered names, cut folders by raw
 * bytes, convert between relative and absolute paths, pick the highest-numbered versioned file,
 * delete folder trees and count Shift-JIS characters.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/paths.h"
#include "engine/core/sjis_text.h"
#include "platform/sys/files.h"
#include "support/temp_dir.h"

using testing_support::TempDir;

TEST(Paths, ExtensionHelpers) {
    struct Case {
        const char* source;
        const char* ext;
        const char* replaced;
        int replaceResult;
    };
    // With a dot, the extension is replaced, or removed when ext is nullptr, and 1 comes back.
    // Without a dot the text is copied unchanged and 0 comes back.
    for (Case c : {Case{"data\\a.txt", "bmp", "data\\a.bmp", 1}, Case{"data\\a.txt", nullptr, "data\\a", 1},
                   Case{"readme", "bmp", "readme", 0}}) {
        char buf[kPathBuffer];
        EXPECT_EQ(ReplaceExt(buf, c.source, c.ext), c.replaceResult) << c.source;
        EXPECT_STREQ(buf, c.replaced);
    }
    std::string s = "x.brek_921";
    std::string ext;
    EXPECT_EQ(GetExt(ext, s), 1);
    EXPECT_EQ(ext, "brek_921");
    EXPECT_EQ(CutExt(s), 1);
    EXPECT_EQ(s, "x");
    EXPECT_EQ(CutExt(s), 0);
    // A trailing dot counts as an extension that is empty.
    EXPECT_EQ(GetExt(ext, "a."), 1);
    EXPECT_EQ(ext, "");
    std::string numbered;
    // The number goes before the extension, and a name without one fails.
    EXPECT_EQ(MakeNumberedName(numbered, "pic.bmp", 2), 1);
    EXPECT_EQ(numbered, "pic (2).bmp");
    EXPECT_EQ(MakeNumberedName(numbered, "pic", 2), 0);
}

TEST(Paths, CutFolderCountsEveryBackslashByte) {
    struct Case {
        std::string in, out;
    };
    // ソ is 0x83 0x5C in Shift-JIS: its trail byte counts as a separator.
    for (const Case& c : {Case{"a\\b\\c.txt", "c.txt"}, Case{"a\\b\\", "b\\"}, Case{"x", "x"},
                          Case{"\x83\x5C" "abc", "abc"}, Case{"dir/file", "file"}}) {
        std::string s = c.in;
        CutFolder(s);
        EXPECT_EQ(s, c.out) << c.in;
    }
}

TEST(Paths, RelativeAndAbsolute) {
    TempDir dir;
    std::string p = "data\\x";
    EXPECT_EQ(ToRelativePath(p), 1);
    // An already relative path is left as it is and still returns 1.
    EXPECT_EQ(p, "data\\x");
    std::string abs = "sub\\..\\data\\x";
    ASSERT_EQ(ToAbsolutePath(abs), 1);
    // ToAbsolutePath must produce the canonical form of the working folder, with forward slashes
    // after it.
    std::string real = std::filesystem::canonical(dir.Path()).string();
    EXPECT_EQ(abs, real + "/data/x");
    ASSERT_EQ(ToRelativePath(abs), 1);
    // The way back gives a ".\\" prefix and backslashes.
    EXPECT_EQ(abs, ".\\data\\x");
    std::string up = "/";
    ASSERT_EQ(ToRelativePath(up), 1);
    EXPECT_EQ(up.rfind("..", 0), 0u);
}

TEST(Paths, FindVersionedFileTakesTheNewest) {
    TempDir dir;
    std::filesystem::create_directory("brek");
    // Versions 900 and 921, one with an upper-case S, a non-numeric x21 and another base name t.
    for (const char* name : {"brek/s.brek_900", "brek/S.brek_921", "brek/s.brek_x21", "brek/t.brek_999"})
        testing_support::WriteBytes(name, {0});
    std::string found;
    ASSERT_EQ(FindVersionedFile(found, "brek\\s.brek", "brek"), 1);
    // 921 wins, matching "S" case-blindly, and the result keeps the requested spelling "s".
    // Neither x21 nor t's 999 is taken.
    EXPECT_EQ(found, "brek\\s.brek_921");
    EXPECT_TRUE(platform::FileExists(found));
    EXPECT_EQ(FindVersionedFile(found, "brek\\u.brek", "brek"), 0);
}

TEST(Paths, DeleteFolderRemovesTreeButFollowsNoLink) {
    TempDir dir;
    std::filesystem::create_directories("outside/keep");
    testing_support::WriteBytes("outside/keep/file", {1});
    std::filesystem::create_directories("victim/a/b");
    testing_support::WriteBytes("victim/a/b/f", {1});
    testing_support::WriteBytes("victim/g", {1});
    std::filesystem::create_directory_symlink("../outside", "victim/link");
    // The link inside the tree is removed without deleting what it points to.
    EXPECT_EQ(DeleteFolder("victim"), 1);
    EXPECT_FALSE(std::filesystem::exists("victim"));
    EXPECT_TRUE(std::filesystem::exists("outside/keep/file"));
    // A link given as the folder is refused.
    std::filesystem::create_directory_symlink("outside", "alias");
    EXPECT_EQ(DeleteFolder("alias"), 0);
    EXPECT_TRUE(std::filesystem::exists("outside/keep/file"));
    EXPECT_EQ(DeleteFolder(nullptr), 0);
    EXPECT_EQ(DeleteFolder("missing"), 0);
}

TEST(SjisText, DoubleByteCharactersCountOnce) {
    EXPECT_EQ(IsDBCSChar("\x83\x47"), 1);
    EXPECT_EQ(IsDBCSChar("\x83\x20"), 0);
    EXPECT_EQ(IsDBCSChar("A"), 0);
    // One pair plus a, b, c and d give 5, and the newline adds nothing.
    EXPECT_EQ(GetCharCount("\x83\x47" "ab\ncd"), 5);
    EXPECT_EQ(GetCharCount(""), 0);
}
