#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/sys/clock.h"
#include "platform/sys/file_buffer.h"
#include "platform/sys/folder_copy.h"
#include "platform/sys/files.h"
#include "platform/sys/text.h"
#include "support/temp_dir.h"

using testing_support::TempDir;

TEST(Text, Cp932RoundTripsThroughUtf8) {
    const std::string utf8 = "エラー ゲーム abc";
    std::string sjis = platform::Utf8ToCp932(utf8);
    // エ in code page 932 is 0x83 0x47.
    ASSERT_GE(sjis.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(sjis[0]), 0x83);
    EXPECT_EQ(static_cast<unsigned char>(sjis[1]), 0x47);
    EXPECT_EQ(platform::Cp932ToUtf8(sjis), utf8);
}

TEST(Text, BadBytesBecomeQuestionMarks) {
    EXPECT_EQ(platform::Cp932ToUtf8(std::string("a\x81", 2)), "a?");
    EXPECT_EQ(platform::Utf8ToCp932("a\xF0\x9F\x98\x80z"), "a?z");
}

// A text cut short or bad does not spoil the next one, on this thread or on
// others converting at the same time.
TEST(Text, EachConversionStartsAfresh) {
    const std::string e = "\xE3\x82\xA8";  // エ, 0x83 0x47 in code page 932
    const auto convertInTurns = [&e](int* wrong) {
        for (int i = 0; i < 500; ++i) {
            *wrong += platform::Cp932ToUtf8(std::string("a\x83", 2)) != "a?";
            *wrong += platform::Cp932ToUtf8("\x83\x47") != e;
            *wrong += platform::Utf8ToCp932("b\xE3\x82") != "b?";
            *wrong += platform::Utf8ToCp932(e) != "\x83\x47";
        }
    };
    int wrong[3] = {};
    std::thread a(convertInTurns, &wrong[0]);
    std::thread b(convertInTurns, &wrong[1]);
    convertInTurns(&wrong[2]);
    a.join();
    b.join();
    EXPECT_EQ(wrong[0] + wrong[1] + wrong[2], 0);
}

TEST(Text, Cp932CanHoldTellsWhichTextsSurviveTheRoundTrip) {
    const struct {
        const char* utf8;
        bool held;
    } cases[] = {
        {"", true},
        {"bmp\\boss02.bmp", true},
        {"\xE3\x82\xAD\xE3\x83\xA3\xE3\x83\xA9.bmp", true},  // キャラ.bmp
        {"a?b", true},
        {"caf\xC3\xA9.bmp", false},    // é
        {"\xF0\x9F\x98\x80.bmp", false},  // an emoji
    };
    for (const auto& c : cases) EXPECT_EQ(platform::Cp932CanHold(c.utf8), c.held) << c.utf8;
}

TEST(Text, UnconvertedUtf8IsToldFromCp932Text) {
    const struct {
        const char* text;
        bool noted;
    } cases[] = {
        {"bmp\xE3\x81\xAE\xE9\x81\xB8\xE6\x8A\x9E", true},  // bmpの選択 in UTF-8
        {"bmp\x82\xCC\x91\x49\x91\xF0", false},                 // the same in code page 932
        {"\x8D\xC0\x95\x57 (3,4)", false},                         // 座標 (3,4)
        {"\xEF\xBC\x88", true},                                     // （ in UTF-8
        {"\x81\x69", false},                                         // （ in code page 932
        {"\xEF\xBD\xB1\xEF\xBD\xB2", true},                       // ｱｲ in UTF-8
        {"\xB1\xB2", false},                                         // ｱｲ in code page 932
        {"caf\xC3\xA9", false},  // two-byte characters alone: half-width kana pairs read so
        {"\xE3\x81", false},     // cut short
        {"\xE3\x81\xAE\x82\xCC", false},  // not UTF-8 throughout
        {"BitmapFile ( *.bmp )", false},
        {"", false},
    };
    platform::TakeMisencodedTexts(nullptr);
    for (const auto& c : cases) {
        platform::CheckCp932Text(c.text);
        std::string last = "untouched";
        EXPECT_EQ(platform::TakeMisencodedTexts(&last), c.noted ? 1 : 0) << c.text;
        EXPECT_EQ(last, c.noted ? c.text : "") << c.text;
    }
    platform::CheckCp932Text("\xEF\xBC\x88");
    platform::CheckCp932Text("\xE3\x81\xAE");
    std::string last;
    EXPECT_EQ(platform::TakeMisencodedTexts(&last), 2);
    EXPECT_EQ(last, "\xE3\x81\xAE");
    EXPECT_EQ(platform::TakeMisencodedTexts(&last), 0);
}

TEST(Files, BackslashesAndCaseAreResolved) {
    TempDir dir;
    std::filesystem::create_directories("Data/Brek");
    testing_support::WriteBytes("Data/Brek/Stage1.BREK_921", {1, 2, 3});
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(platform::ReadWholeFile("data\\brek\\stage1.brek_921", bytes));
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(platform::NativePath("data\\brek\\stage1.brek_921"), "Data/Brek/Stage1.BREK_921");
    // A missing name keeps what was asked for after the part that exists.
    EXPECT_EQ(platform::NativePath("DATA\\new\\x.dat"), "Data/new/x.dat");
    EXPECT_FALSE(platform::FileExists("data\\none"));
    // A folder is not read as a file.
    bytes = {7};
    EXPECT_FALSE(platform::ReadWholeFile("data\\brek", bytes));
    EXPECT_TRUE(bytes.empty());
}

// Native paths (UTF-8) and program paths (code page 932) meet here only: a
// table of both byte strings, written by hand. A path that code page 932
// cannot hold is refused, never turned into another one.
TEST(Files, NativeAndProgramPathsConvertAtTheBoundary) {
    const struct {
        const char* native;
        const char* program;  // null: refused
    } cases[] = {
        {"data/brek/stage1.brek_921", "data/brek/stage1.brek_921"},
        {"data\\brek\\stage1.brek_921", "data\\brek\\stage1.brek_921"},
        // /tmp/ゲーム制作/はじめてのゲーム
        {"/tmp/\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0\xE5\x88\xB6\xE4\xBD\x9C/"
         "\xE3\x81\xAF\xE3\x81\x98\xE3\x82\x81\xE3\x81\xA6\xE3\x81\xAE\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0",
         "/tmp/\x83\x51\x81\x5B\x83\x80\x90\xA7\x8D\xEC/"
         "\x82\xCD\x82\xB6\x82\xDF\x82\xC4\x82\xCC\x83\x51\x81\x5B\x83\x80"},
        // bmp\ソフト.bmp: ソ ends in the byte of '\' in code page 932.
        {"bmp\\\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88.bmp", "bmp\\\x83\x5C\x83\x74\x83\x67.bmp"},
        // ～ (full-width tilde) has a form; 〜 (wave dash) would come back as ～.
        {"a\xEF\xBD\x9E" "b", "a\x81\x60" "b"},
        {"a\xE3\x80\x9C" "b", nullptr},
        {"/tmp/\xEA\xB2\x8C\xEC\x9E\x84", nullptr},  // /tmp/게임 (Hangul)
        {"bmp/\xF0\x9F\x98\x80.bmp", nullptr},      // an emoji
        {"caf\xE9", nullptr},                       // no UTF-8 (Latin-1 é)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.native);
        std::string program = "untouched";
        EXPECT_EQ(platform::ProgramPath(c.native, &program), c.program != nullptr);
        EXPECT_EQ(program, c.program ? c.program : "untouched");
        if (c.program) EXPECT_EQ(platform::NativeText(c.program), c.native);
    }
    // Folders that do not exist: the native path is the text with '/'; the
    // second byte of ソ is no separator.
    EXPECT_EQ(platform::NativePath("none\\\x83\x5C\x83\x74\x83\x67\\x.bmp"),
              "none/\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88/x.bmp");
}

// The current folder is a program path only when code page 932 holds its
// path; its native path is there either way.
TEST(Files, TheCurrentFolderIsAProgramPathOnlyWhenCodePage932HoldsIt) {
    TempDir dir;
    const struct {
        const char* native;   // made in the test's folder
        const char* program;  // "" when it cannot be one
    } cases[] = {
        {"\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0\xE5\x88\xB6\xE4\xBD\x9C", "\x83\x51\x81\x5B\x83\x80\x90\xA7\x8D\xEC"},
        {"\xEA\xB2\x8C\xEC\x9E\x84", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.native);
        const std::string native = dir.Path() + "/" + c.native;
        ASSERT_TRUE(std::filesystem::create_directory(native));
        ASSERT_EQ(chdir(native.c_str()), 0);
        EXPECT_EQ(platform::CurrentNativeFolder(), native);
        EXPECT_EQ(platform::CurrentFolder(), *c.program ? dir.Path() + "/" + c.program : std::string());
        ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    }
}

// A file named in Japanese, as the records name it, is found and read; a
// folder is no regular file.
TEST(Files, FilesNamedInJapaneseAreFoundByTheirProgramPaths) {
    TempDir dir;
    std::filesystem::create_directories("bmp/\xE8\xA1\xA8");  // bmp/表
    testing_support::WriteBytes("bmp/\xE3\x82\xAD\xE3\x83\xA3\xE3\x83\xA9\xE4\xB8\x80.bmp", {'B', 'M'});  // キャラ一.bmp
    const char* const picture = "BMP\\\x83\x4C\x83\x83\x83\x89\x88\xEA.bmp";
    EXPECT_TRUE(platform::IsRegularFile(picture));
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(platform::ReadWholeFile(picture, bytes));
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{'B', 'M'}));
    EXPECT_FALSE(platform::IsRegularFile("bmp\\\x95\x5C"));
    EXPECT_TRUE(platform::IsDirectory("bmp\\\x95\x5C"));
    EXPECT_FALSE(platform::IsRegularFile("bmp\\none.bmp"));
    std::vector<std::string> names;
    ASSERT_TRUE(platform::ListDirectory("bmp", names));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"\x83\x4C\x83\x83\x83\x89\x88\xEA.bmp", "\x95\x5C"}));
}

// Files held whole for reading, of sizes around the read steps and past the
// size where they are mapped, found by a path in another case; a folder or a
// missing file is not loaded.
TEST(Files, FileBuffersHoldTheWholeFile) {
    TempDir dir;
    std::filesystem::create_directories("Data");
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{4095}, std::size_t{4096},
                             std::size_t{70001}, std::size_t{(1u << 20) + 3},
                             std::size_t{2u << 20}, std::size_t{(5u << 20) + 4097}}) {
        std::vector<unsigned char> bytes(size);
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(i * 7 + i / 251);
        testing_support::WriteBytes("Data/Table.dat", bytes);
        platform::FileBuffer buffer;
        ASSERT_TRUE(buffer.Load("data\\table.dat")) << size;
        ASSERT_EQ(buffer.Size(), size);
        if (size > 0) {
            EXPECT_EQ(std::memcmp(buffer.Data(), bytes.data(), size), 0) << size;
            EXPECT_EQ(buffer.Data()[size - 1], static_cast<std::uint8_t>((size - 1) * 7 + (size - 1) / 251));
        }
    }
    platform::FileBuffer buffer;
    EXPECT_FALSE(buffer.Load("data"));
    EXPECT_FALSE(buffer.Load("data\\none.dat"));
    EXPECT_FALSE(buffer.Load(""));
}

// Small files read one after another, larger and smaller, with a buffer
// still held while the next is read: each holds exactly its own bytes.
TEST(Files, FileBuffersReadInTurnHoldOnlyTheirOwnFile) {
    TempDir dir;
    auto pattern = [](std::size_t size, int seed) {
        std::vector<unsigned char> bytes(size);
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(seed + i * 13);
        return bytes;
    };
    const std::size_t sizes[] = {70001, 10, 0, 4096, 200000, 3, 70001};
    for (int i = 0; i < 7; ++i) testing_support::WriteBytes("f" + std::to_string(i), pattern(sizes[i], i));
    platform::FileBuffer held;
    ASSERT_TRUE(held.Load("f3"));
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 7; ++i) {
            platform::FileBuffer buffer;
            ASSERT_TRUE(buffer.Load("f" + std::to_string(i))) << i;
            const std::vector<unsigned char> want = pattern(sizes[i], i);
            ASSERT_EQ(buffer.Size(), want.size()) << i;
            if (!want.empty()) {
                EXPECT_EQ(std::memcmp(buffer.Data(), want.data(), want.size()), 0) << i;
            }
            EXPECT_NE(buffer.Data(), held.Data()) << i;
        }
    }
    const std::vector<unsigned char> want = pattern(4096, 3);
    ASSERT_EQ(held.Size(), want.size());
    EXPECT_EQ(std::memcmp(held.Data(), want.data(), want.size()), 0);
    // Loading again into the same buffer takes the new file whole.
    ASSERT_TRUE(held.Load("f1"));
    ASSERT_EQ(held.Size(), 10u);
    EXPECT_EQ(held.Data()[9], static_cast<unsigned char>(1 + 9 * 13));
}

TEST(Files, AtomicWriteReplacesWholeOrNothing) {
    TempDir dir;
    testing_support::WriteBytes("a.dat", {9, 9});
    const char data[] = "new";
    ASSERT_TRUE(platform::WriteFileAtomic("a.dat", data, 3));
    EXPECT_EQ(testing_support::ReadText("a.dat"), "new");
    // A folder that does not exist: refused, nothing else touched.
    EXPECT_FALSE(platform::WriteFileAtomic("missing/a.dat", data, 3));
    EXPECT_FALSE(platform::WriteFileAtomic("", data, 3));
    std::vector<std::string> names;
    ASSERT_TRUE(platform::ListDirectory(".", names));
    EXPECT_EQ(names, std::vector<std::string>{"a.dat"});
}

// The write-fault seam refuses every change under its folder, leaves each
// old file whole and no stray file behind, and touches nothing outside.
TEST(Files, WriteFaultRefusesChangesUnderItsFolderOnly) {
    TempDir dir;
    std::filesystem::create_directories("p/sub");
    std::filesystem::create_directories("src");
    testing_support::WriteBytes("p/a.dat", {1, 2, 3, 4});
    testing_support::WriteBytes("src/c.dat", {7});
    testing_support::WriteBytes("out.dat", {5});
    const char data[] = "replacement";
    struct Row {
        const char* what;
        bool (*change)(const char* data);
        bool under;  // the change lands under the faulted folder
    };
    const Row rows[] = {
        {"atomic write", [](const char* d) { return platform::WriteFileAtomic("p\\a.dat", d, 11); }, true},
        {"atomic write, new file", [](const char* d) { return platform::WriteFileAtomic("p/sub/n.dat", d, 11); }, true},
        {"rename into", [](const char*) { return platform::RenamePath("out.dat", "p/out.dat"); }, true},
        {"rename out of", [](const char*) { return platform::RenamePath("p/a.dat", "a2.dat"); }, true},
        {"new folder", [](const char*) { return platform::MakeDirectory("p/new"); }, true},
        {"fopen for writing",
         [](const char*) {
             std::FILE* f = platform::OpenFile("p/a.dat", "ab");
             if (f) std::fclose(f);
             return f != nullptr;
         },
         true},
        {"folder copy",
         [](const char*) {
             std::vector<std::string> made;
             return platform::CopyFolderTree("src", "p/sub", made);
         },
         true},
        {"atomic write outside", [](const char* d) { return platform::WriteFileAtomic("out.dat", d, 11); }, false},
        {"folder outside", [](const char*) { return platform::MakeDirectory("q"); }, false},
    };
    platform::SetWriteFault("p", ENOSPC);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        errno = 0;
        EXPECT_EQ(r.change(data), !r.under);
        if (r.under) {
            EXPECT_EQ(errno, ENOSPC);
        }
        EXPECT_EQ(testing_support::ReadBytes("p/a.dat"), (std::vector<unsigned char>{1, 2, 3, 4}));
    }
    // A folder that exists is still there; reading goes on.
    EXPECT_TRUE(platform::MakeDirectory("p/sub"));
    std::vector<std::uint8_t> read;
    EXPECT_TRUE(platform::ReadWholeFile("p/a.dat", read));
    EXPECT_EQ(testing_support::ReadText("out.dat"), "replacement");
    std::vector<std::string> names;
    ASSERT_TRUE(platform::ListDirectory("p", names));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.dat", "sub"}));
    ASSERT_TRUE(platform::ListDirectory("p/sub", names));
    EXPECT_TRUE(names.empty());
    // Lifted: the same write goes through.
    platform::SetWriteFault("");
    EXPECT_TRUE(platform::WriteFileAtomic("p/a.dat", data, 11));
    EXPECT_EQ(testing_support::ReadText("p/a.dat"), "replacement");
}

TEST(Clock, ManualClockMovesOnlyWhenTold) {
    platform::SetManualClock(true, 1000);
    EXPECT_EQ(timeGetTime(), 1000u);
    Sleep(5);
    EXPECT_EQ(timeGetTime(), 1005u);
    platform::AdvanceClock(10);
    EXPECT_EQ(timeGetTime(), 1015u);
    platform::SetManualClock(false);
    DWORD a = timeGetTime();
    Sleep(3);
    EXPECT_GE(timeGetTime() - a, 3u);
}
