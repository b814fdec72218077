/*
 * Tests the stage file helpers: saving and loading stage palette files, naming the work copy of a
 * stage, restoring a damaged stage from that copy, StrMid, and LoadStageFileThreaded, which reads
 * a stage while this thread keeps handling messages. SetUp creates the data folders the paths use
 * and makes sure a message queue exists. TearDown clears the read-pause and dispatch hooks and
 * drains queued messages, so that none reach a later test. StageBytes and RecordBytes measure real
 * output of Save and Write rather than fixed sizes.
 */
#include "editor/model/stage_files.h"

#include <atomic>
#include <filesystem>

#include "platform/sys/clock.h"
#include "platform/sys/files.h"
#include "platform/thread/thread.h"
#include "stage_fixture.h"

namespace {

class StageFilesTest : public StageModelTest {
protected:
    void SetUp() override {
        StageModelTest::SetUp();
        std::filesystem::create_directories("data/brek");
        std::filesystem::create_directories("data/zufa");
        std::filesystem::create_directories("data/work");
        // The threaded tests post messages to this thread, so its queue must exist before anything
        // is posted.
        platform::EnsureMessageQueue();
    }
    void TearDown() override {
        StageReadPause = nullptr;
        platform::SetDispatchHook(nullptr);
        MSG msg;
        // Drops messages a test left unhandled, such as a re-posted quit.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        StageModelTest::TearDown();
    }

    static std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const auto& box : platform::ShownMessageBoxes()) texts.push_back(box.text);
        return texts;
    }
    static std::vector<unsigned char> Bytes(const char* path) { return testing_support::ReadBytes(path); }
    static void Put(const std::string& path, const std::vector<unsigned char>& bytes) {
        // Paths written with backslashes are turned into native ones, and missing parent folders
        // are created.
        std::filesystem::path native = platform::NativePath(path);
        if (native.has_parent_path()) std::filesystem::create_directories(native.parent_path());
        testing_support::WriteBytes(native.string(), bytes);
    }
    // The bytes of a complete stage file with a player named name.
    static std::vector<unsigned char> StageBytes(const char* name) {
        // A default stage named after the argument, with one character in cell 33 (control 0,
        // graphic 1), saved and read back as bytes.
        cStageData s;
        s.SetDefaults();
        s.m_strName = name;
        cEdChara player;
        player.m_cControl = 0;
        player.m_nGraphicNo = 1;
        s.m_vChara.Set(33, player);
        EXPECT_EQ(s.Save("stage.tmp"), 1);
        auto bytes = testing_support::ReadBytes("stage.tmp");
        std::filesystem::remove("stage.tmp");
        return bytes;
    }
    // The name of the current folder, which becomes part of the work copy paths.
    static std::string Here() { return std::filesystem::current_path().filename().string(); }
};

std::int32_t Int32At(const std::vector<unsigned char>& b, std::size_t at) {
    // Reads a little-endian 32-bit value: the bytes 0x99 0x03 0 0 give 921.
    return static_cast<std::int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<unsigned>(b[at + 3]) << 24);
}

// The bytes one record takes in a data file.
template <class T>
std::size_t RecordBytes(T record) {
    // Measures how many bytes a single Write adds to a fresh data file, so the size checks below
    // follow the record layout.
    DataFile* file = CreateDataFile("one.tmp");
    const std::size_t before = file->Bytes().size();
    record.Write(file);
    const std::size_t n = file->Bytes().size() - before;
    CloseDataFile(file);
    return n;
}

}  // namespace

TEST_F(StageFilesTest, StagePaletteFilesHoldTheThreePalettesWithoutMarker) {
    cStageData& s = CurrentStage;
    s.SetDefaults();
    s.m_vPaletteBlock.resize(3);
    s.m_vPaletteChara.resize(2);
    s.m_vPaletteItem.resize(5);
    s.m_vPaletteBlock[2].m_strName = "B2";
    s.m_vPaletteItem[4].m_strName = "I4";
    ASSERT_TRUE(SaveStagePalette(s, "data\\zufa\\p.zufa"));
    const auto bytes = Bytes("data/zufa/p.zufa");
    const std::size_t block = RecordBytes(cEdBlock()), chara = RecordBytes(cEdChara()), item = RecordBytes(cEdItem());
    // The two names ("B2", "I4") and their ends take three bytes each.
    ASSERT_EQ(bytes.size(), 4 + 4 + 3 * block + 4 + 2 * chara + 4 + 5 * item + 6);
    EXPECT_EQ(Int32At(bytes, 0), 921);
    EXPECT_EQ(Int32At(bytes, 4), 3);
    // The character count follows the three blocks, shifted by the 3 bytes of the name B2.
    EXPECT_EQ(Int32At(bytes, 8 + 3 * block + 3), 2);
    // The item count follows another 4-byte count and two characters.
    EXPECT_EQ(Int32At(bytes, 12 + 3 * block + 3 + 2 * chara), 5);

    CurrentStage.SetDefaults();
    // A backslash path loads the same file that was saved.
    ASSERT_TRUE(LoadStagePalette(CurrentStage, "data\\zufa\\p.zufa", 0));
    ASSERT_EQ(CurrentStage.m_vPaletteBlock.size(), 3u);
    EXPECT_EQ(CurrentStage.m_vPaletteBlock[2].m_strName, "B2");
    ASSERT_EQ(CurrentStage.m_vPaletteChara.size(), 2u);
    ASSERT_EQ(CurrentStage.m_vPaletteItem.size(), 5u);
    EXPECT_EQ(CurrentStage.m_vPaletteItem[4].m_strName, "I4");
}

TEST_F(StageFilesTest, RefusedStagePaletteFilesChangeNothing) {
    CurrentStage.SetDefaults();
    CurrentStage.m_vPaletteBlock.resize(3);
    CurrentStage.m_vPaletteBlock[1].m_strName = "mine";
    ASSERT_TRUE(SaveStagePalette(CurrentStage, "data/zufa/good.zufa"));
    auto good = Bytes("data/zufa/good.zufa");
    auto newer = good;
    newer[0] = 0x9A;  // 922
    auto cut = good;
    cut.resize(good.size() - 7);
    Put("data/zufa/newer.zufa", newer);
    Put("data/zufa/cut.zufa", cut);

    CurrentStage.m_vPaletteBlock.resize(2);
    CurrentStage.m_vPaletteBlock[1].m_strName = "kept";
    // A file too new, one cut by 7 bytes and a missing file are all refused, and the palettes stay
    // as they were. The counts checked are 2 blocks and the single default character entry.
    for (const char* path : {"data/zufa/newer.zufa", "data/zufa/cut.zufa", "data/zufa/missing.zufa"}) {
        EXPECT_FALSE(LoadStagePalette(CurrentStage, path, 0)) << path;
        ASSERT_EQ(CurrentStage.m_vPaletteBlock.size(), 2u) << path;
        EXPECT_EQ(CurrentStage.m_vPaletteBlock[1].m_strName, "kept") << path;
        EXPECT_EQ(CurrentStage.m_vPaletteChara.size(), 1u) << path;
    }
}

TEST_F(StageFilesTest, LoadingAStagePaletteStripsOnRequestAndRefreshesPlacedCells) {
    const int savedStrip = StripCROnRead;
    // The global setting is turned off and restored afterwards, so only the strip argument decides
    // whether carriage returns are removed.
    StripCROnRead = 0;
    for (int strip : {0, 1}) {
        CurrentStage.SetDefaults();
        CurrentStage.m_vPaletteBlock.resize(2);
        CurrentStage.m_vPaletteBlock[1].m_strName = "line\r\nnext";
        CurrentStage.m_vPaletteBlock[1].m_nGraphicNo = 3;
        ASSERT_TRUE(SaveStagePalette(CurrentStage, "data/zufa/cr.zufa"));

        CurrentStage.m_vPaletteBlock[1].m_strName = "before";
        cEdBlock placed;
        placed.m_nGraphicNo = 8;
        placed.m_cInheritPalette = 2;
        placed.m_nInheritNo = 1;
        placed.m_bbInherit.assign(11, 0);
        placed.m_bbInherit[0] = 1;
        placed.m_strName = "before";
        // The placed block at cell 40 inherits from palette entry 1 with only its first flag set.
        CurrentStage.m_vBlock.Set(40, placed);

        // After the load the placed cell takes the entry's new name, stripped or not, but keeps
        // its own graphic 8.
        ASSERT_TRUE(LoadStagePalette(CurrentStage, "data/zufa/cr.zufa", strip));
        const char* want = strip ? "line\nnext" : "line\r\nnext";
        EXPECT_EQ(CurrentStage.m_vPaletteBlock[1].m_strName, want) << strip;
        EXPECT_EQ(CurrentStage.m_vBlock[40].m_strName, want) << strip;
        EXPECT_EQ(CurrentStage.m_vBlock[40].m_nGraphicNo, 8) << strip;
    }
    StripCROnRead = savedStrip;
}

// A relative stage path is made absolute and normalized, so "..", "." and either separator give
// the same copy under data\work\tmp and the current folder's name. An absolute path goes under
// data\work with its root dropped.
TEST_F(StageFilesTest, SafeCopiesAreNamedByTheWholeStagePath) {
    const std::string here = "data\\work\\tmp\\" + Here();
    struct Case {
        const char* stage;
        std::string want;
    } cases[] = {
        {"data\\brek\\s.brek_921", here + "\\data\\brek\\s.brek_921"},
        {"data/brek/../brek/./s.brek_921", here + "\\data\\brek\\s.brek_921"},
        {"data\\brek\\w1\\s.brek_921", here + "\\data\\brek\\w1\\s.brek_921"},
        {"/srv/games/s.brek_921", "data\\work\\srv\\games\\s.brek_921"},
    };
    for (const Case& c : cases) EXPECT_EQ(StageWorkCopyPath(c.stage), c.want) << c.stage;
}

TEST_F(StageFilesTest, ADamagedStageIsRecoveredFromItsOwnSafeCopy) {
    const auto good = StageBytes("good");
    auto damaged = StageBytes("new");
    // Cutting the last 4 bytes damages a current stage file.
    damaged.resize(damaged.size() - 4);
    auto old = good;
    old[0] = 173;  // version 173: no marker to look for
    old[1] = 0;
    old.resize(old.size() - 4);
    const char* stage = "data\\brek\\s.brek_921";
    const std::string copy = StageWorkCopyPath(stage);
    const std::string recovered = "破損ファイル data\\brek\\s.brek_921 を復旧しました！\n※ただし、前回の更新内容が保存されていない可能性があります…";

    struct Case {
        const char* what;
        std::vector<unsigned char> file;
        bool withCopy;
        bool copyIsFolder;
        std::vector<unsigned char> wantFile;
        bool wantCopyLeft;
        std::vector<std::string> wantBoxes;
    } cases[] = {
        {"intact", good, true, false, good, true, {}},
        {"version 173 is not checked", old, true, false, old, true, {}},
        {"damaged with copy", damaged, true, false, good, false, {recovered}},
        {"damaged without copy", damaged, false, false, damaged, false, {}},
        {"copy cannot be moved", damaged, true, true, damaged, true,
         {"破損ファイル data\\brek\\s.brek_921 の復旧に失敗しました！"}},
    };
    for (const Case& c : cases) {
        platform::ClearShownMessageBoxes();
        std::filesystem::remove_all("data/work");
        Put(stage, c.file);
        // A folder in the copy's place makes the move fail, so the stage stays damaged and the
        // copy stays.
        if (c.withCopy && c.copyIsFolder) std::filesystem::create_directories(platform::NativePath(copy) + "/x");
        if (c.withCopy && !c.copyIsFolder) Put(copy, good);
        // A copy of another stage of the same name never takes its place.
        Put("data\\work\\s.brek_921", StageBytes("other"));

        EXPECT_TRUE(CheckAndRecoverFile(stage)) << c.what;
        EXPECT_EQ(Bytes("data/brek/s.brek_921"), c.wantFile) << c.what;
        EXPECT_EQ(platform::FileExists(copy), c.wantCopyLeft) << c.what;
        EXPECT_EQ(Boxes(), c.wantBoxes) << c.what;
        // The caption is checked only for the successful restore.
        if (!c.wantBoxes.empty() && c.wantCopyLeft == false) {
            EXPECT_EQ(platform::ShownMessageBoxes()[0].caption, "ファイルの復旧");
        }
    }
    platform::ClearShownMessageBoxes();
    // A missing stage counts as checked: the call returns true and shows no message.
    EXPECT_TRUE(CheckAndRecoverFile("data\\brek\\missing.brek_921"));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(StageFilesTest, StrMidCutsWithinTheText) {
    struct Case {
        const char* text;
        int start, length;
        const char* want;
    } cases[] = {
        {"C:\\data\\brek\\s.brek", 2, -1, "\\data\\brek\\s.brek"},
        {"abc", -1, 2, "a"},
        {"abc", -5, 2, ""},
        {"abc", -1, -1, "abc"},
        {"abc", 3, -1, ""},
        {"abc", 9, 1, ""},
        {"abc", 1, 10, "bc"},
        {"abc", 1, 0, ""},
        {"abc", 0, 2, "ab"},
    };
    for (const Case& c : cases) EXPECT_EQ(StrMid(c.text, c.start, c.length), c.want) << c.text << " " << c.start << " " << c.length;
}

namespace {

std::atomic<int> g_heldSeen{0};
std::atomic<int> g_seenBeforeLoaded{0};
// Only the first call on each thread sleeps 100 ms, which keeps the read going long enough for the
// posted messages to be waiting.
void SlowFirstCell() {
    static thread_local int n = 0;
    if (n++ == 0) Sleep(100);
}
// Counts the two test messages and also those handled while CurrentStage does not yet hold the 480
// character entries the test treats as a loaded stage.
LRESULT Record(const MSG& msg) {
    if (msg.message == WM_APP + 1 || msg.message == WM_APP + 2) {
        ++g_heldSeen;
        if (CurrentStage.m_vChara.size() != 480u) ++g_seenBeforeLoaded;
    }
    return 0;
}

}  // namespace

TEST_F(StageFilesTest, ThreadedLoadHandlesMessagesOnceTheStageIsRead) {
    Put("data/brek/s.brek_007", StageBytes("seven"));
    Put("data/brek/s.brek_003", StageBytes("three"));
    platform::SetDispatchHook(Record);
    g_heldSeen = 0;
    g_seenBeforeLoaded = 0;
    StageReadPause = &SlowFirstCell;
    PostThreadMessage(GetCurrentThreadId(), WM_APP + 1, 0, 0);
    PostThreadMessage(GetCurrentThreadId(), WM_APP + 2, 0, 0);
    // With the last argument set, the name ending _000 loads the highest-numbered file, 007 rather
    // than 003. Both posted messages are handled, but only after the stage is in place.
    ASSERT_TRUE(LoadStageFileThreaded("data/brek/s.brek_000", 1));
    StageReadPause = nullptr;
    EXPECT_EQ(CurrentStage.m_strName, "seven");
    EXPECT_EQ(g_heldSeen.load(), 2);
    EXPECT_EQ(g_seenBeforeLoaded.load(), 0);
    EXPECT_TRUE(Boxes().empty());

    // With the argument 0 the exact path is loaded.
    ASSERT_TRUE(LoadStageFileThreaded("data/brek/s.brek_003", 0));
    EXPECT_EQ(CurrentStage.m_strName, "three");

    // No versioned file at all, and a file that cannot be read.
    EXPECT_FALSE(LoadStageFileThreaded("data/brek/none.brek_000", 1));
    EXPECT_TRUE(Boxes().empty());
    Put("data/brek/bad.brek_001", {1, 2, 3});
    EXPECT_FALSE(LoadStageFileThreaded("data/brek/bad.brek_001", 0));
    EXPECT_EQ(Boxes(), std::vector<std::string>{"ステージファイル data/brek/bad.brek_001 の読み込みに失敗しました！"});
}

TEST_F(StageFilesTest, QuitDuringAThreadedLoadIsPassedOn) {
    Put("data/brek/q.brek_001", StageBytes("q"));
    PostThreadMessage(GetCurrentThreadId(), WM_QUIT, 5, 0);
    StageReadPause = &SlowFirstCell;
    // A quit arriving during the read makes the load return false without a message box. The quit
    // is posted again with its exit code 5, so the caller's message loop still receives it.
    EXPECT_FALSE(LoadStageFileThreaded("data/brek/q.brek_001", 0));
    StageReadPause = nullptr;
    EXPECT_TRUE(Boxes().empty());
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 5u);
}
