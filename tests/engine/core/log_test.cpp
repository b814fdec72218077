#include <list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/checked_access.h"
#include "engine/core/env_report.h"
#include "engine/core/log.h"
#include "platform/thread/thread.h"
#include "platform/win/message_box.h"
#include "platform/win/window_core.h"
#include "platform/sys/files.h"
#include "support/temp_dir.h"

using testing_support::ReadText;
using testing_support::TempDir;

namespace {

class LogTest : public ::testing::Test {
protected:
    // Log state, StopFlag and captured boxes are global, so each test starts with all three
    // cleared.
    void SetUp() override {
        StopFlag = 0;
        engine::ResetLogsForTest();
        platform::ClearShownMessageBoxes();
    }
    void TearDown() override {
        StopFlag = 0;
        // MemoryErrorQuit reads MainWindow, so a window set by one test must not outlive it.
        MainWindow = nullptr;
        engine::ResetLogsForTest();
    }
    TempDir dir;
};

// Messages that reached RecordProc. Tests expect exactly one WM_CLOSE, so the list is cleared
// before each window is made.
std::vector<UINT> g_received;
LRESULT RecordProc(HWND, UINT msg, WPARAM, LPARAM) {
    g_received.push_back(msg);
    return 0;
}

// Takes what has been posted to the calling thread's windows.
void Pump() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
}

}  // namespace

TEST_F(LogTest, ReportInitEmptiesTheLogAndLinesAreAppended) {
    testing_support::WriteBytes("Report_Game.txt", {'o', 'l', 'd'});
    // The old bytes are dropped, so the log starts empty.
    ASSERT_EQ(ReportInit("Report_Game.txt"), 1);
    EXPECT_EQ(ReadText("Report_Game.txt"), "");
    Report("App : ver %s", "921");
    ASSERT_EQ(ReportSystem(), 1);
    std::string log = ReadText("Report_Game.txt");
    // Report formats printf-style, and ReportSystem's lines follow it directly.
    EXPECT_EQ(log.rfind("App : ver 921\nOS : ", 0), 0u) << log;
    for (const char* key : {"\nCPU : ", "\nMem Total : ", "\nMem Free : ", "\nVir Total : ", "\nVir Free : ",
                            "\nHD Free : ", "\nDisplay : (", "\nSystem Font : "})
        EXPECT_NE(log.find(key), std::string::npos) << key;
    // An empty name or a path whose folder is missing fails with 0.
    EXPECT_EQ(ReportInit(""), 0);
    EXPECT_EQ(ReportInit("no/such/folder/x.txt"), 0);
}

TEST_F(LogTest, FormattedTextIsWrittenAndShownUnchanged) {
    ReportInit("r.txt");
    EcLogInit(1, "ec.txt");
    // The text goes through "%s", so its own % signs are never formatted. Both logs get a trailing
    // newline, while the box text has none.
    ASSERT_EQ(ReportBox("%s", "100% done %d"), 1);
    EXPECT_EQ(ReadText("r.txt"), "100% done %d\n");
    EXPECT_EQ(ReadText("ec.txt"), "100% done %d\n");
    auto boxes = platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "100% done %d");
    EXPECT_EQ(boxes[0].caption, "エラー");
}

// A text longer than the box buffer is cut there, on a whole character,
// whatever the characters' widths.
TEST_F(LogTest, LongBoxTextsAreCutOnAWholeCharacter) {
    struct Case {
        std::string unit;  // repeated far past the buffer
        std::size_t length;  // of the text shown
    } cases[] = {
        {"a", 1023},
        {"あ", 1023},   // 341 whole three-byte characters fill it exactly
        {"é", 1022},    // the last byte would start a two-byte character
        {"aあ", 1021},  // the cut would split an あ after its first two bytes
        {"😀", 1020},   // four bytes each: 255 whole ones
    };
    // For "aあ" each unit is 4 bytes. 255 units fill 1020 bytes, the 'a' takes byte 1021, and the
    // next あ would not fit whole.
    for (const auto& c : cases) {
        platform::ClearShownMessageBoxes();
        std::string text;
        while (text.size() < 3000) text += c.unit;
        ErrBoxF("%s", text.c_str());
        auto boxes = platform::ShownMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u) << c.unit;
        EXPECT_EQ(boxes[0].text.size(), c.length) << c.unit;
        EXPECT_EQ(boxes[0].text, text.substr(0, c.length)) << c.unit;
    }
}

// The system numbers are fixed, so a kernel update is not another system.
TEST(EnvReport, SystemNumbersAreFixed) {
    int major = -1, minor = -1;
    std::string line;
    GetOSName(&line, &major, &minor);
    EXPECT_EQ(major, 10);
    EXPECT_EQ(minor, 0);
    EXPECT_FALSE(line.empty());
}

TEST_F(LogTest, WithoutAReportLogNothingIsWrittenOrShown) {
    EcLogInit(1, "ec.txt");
    // With no report log open, ReportBox and ReportEc fail even though the debug log is on. They
    // create no debug file and show no box.
    EXPECT_EQ(ReportBox("x"), 0);
    EXPECT_EQ(ReportEc("x"), 0);
    EXPECT_TRUE(platform::ShownMessageBoxes().empty());
    EXPECT_FALSE(platform::FileExists("ec.txt"));
}

TEST_F(LogTest, DebugLogOffDoesNothingButFatalStillStops) {
    g_received.clear();
    HWND wnd = platform::CreateBareWindow(&RecordProc);
    EcLogInit(0, "ec.txt");
    EXPECT_EQ(EcLog("a"), 0);
    EXPECT_EQ(EcLogF("%d", 1), 0);
    EXPECT_EQ(DebugErrBoxF("%d", 1), 0);
    EXPECT_TRUE(platform::ShownMessageBoxes().empty());
    // EcLogFatal stops even with the debug log off. WM_CLOSE is posted, so it only arrives once
    // Pump runs.
    EcLogFatal(wnd, "fatal %d", 1);
    EXPECT_EQ(StopFlag.load(), 1);
    Pump();
    EXPECT_EQ(g_received, std::vector<UINT>{WM_CLOSE});
    EXPECT_FALSE(platform::FileExists("ec.txt"));
    DestroyWindow(wnd);
}

TEST_F(LogTest, FirstDebugLineEmptiesTheFileLaterLinesAppend) {
    testing_support::WriteBytes("ec.txt", {'o', 'l', 'd', '\n'});
    // The first debug line empties the old file, and later lines are appended to it.
    EcLogInit(1, "ec.txt");
    EcLog("one");
    EcLogF("two %d", 2);
    EXPECT_EQ(ReadText("ec.txt"), "one\ntwo 2\n");
}

TEST_F(LogTest, MemoryErrorShowsTheBoxThenStops) {
    g_received.clear();
    HWND wnd = platform::CreateBareWindow(&RecordProc);
    MainWindow = wnd;
    int stopWhenShown = -1;
    // The backend records StopFlag at the moment the box appears. A 0 there shows the box comes
    // before the stop.
    platform::SetMessageBoxBackend([&](HWND, const std::string& text, const std::string&, UINT) {
        stopWhenShown = StopFlag.load();
        EXPECT_EQ(text, "メモリが不足しています！");
        return IDOK;
    });
    MemoryErrorQuit();
    platform::SetMessageBoxBackend(nullptr);
    EXPECT_EQ(stopWhenShown, 0);
    EXPECT_EQ(StopFlag.load(), 1);
    Pump();
    EXPECT_EQ(g_received, std::vector<UINT>{WM_CLOSE});
    DestroyWindow(wnd);
}

TEST_F(LogTest, CheckedAccessReportsAndStops) {
    ReportInit("r.txt");
    std::vector<std::int32_t> v{10, 20, 30};
    EXPECT_EQ(VectorAt(v, 1), 20);
    EXPECT_EQ(StopFlag.load(), 0);
    // Out of range, the index, the size and the element's byte size are written to the report log,
    // and StopFlag is set. Those three fields give "( 3 , 4 )" for three int32 values.
    EXPECT_EQ(VectorAt(v, 3), 10);  // element 0 stands in
    EXPECT_EQ(StopFlag.load(), 1);
    EXPECT_EQ(VectorAt(v, -1), 10);
    std::vector<double> empty;
    // For an empty vector the write lands in the fallback element: "( 0 , 8 )" for doubles.
    VectorAt(empty, 0) = 5.0;  // the fallback element takes the write
    std::list<std::int16_t> l{1, 2};
    EXPECT_EQ(ListAt(l, 1), 2);
    EXPECT_EQ(ListAt(l, 2), 0);
    EXPECT_EQ(ReadText("r.txt"), "err V[3] ( 3 , 4 )\nerr V[-1] ( 3 , 4 )\nerr V[0] ( 0 , 8 )\nerr L[2] ( 2 , 2 )\n");
}

TEST_F(LogTest, FallbackElementComesBackDefaultEachTime) {
    ReportInit("r.txt");
    std::vector<std::int32_t> empty;
    VectorAt(empty, 0) = 7;
    // The 7 written a moment earlier is gone: the fallback element reads 0 again.
    EXPECT_EQ(VectorAt(empty, 0), 0);
    std::list<std::string> a, b;
    ListAt(a, 0) = "written";
    // A different list still gets a default element, not the "written" text from list a.
    EXPECT_EQ(ListAt(b, 3), "");
    EXPECT_EQ(ReadText("r.txt"), "err V[0] ( 0 , 4 )\nerr V[0] ( 0 , 4 )\nerr L[0] ( 0 , 32 )\nerr L[3] ( 0 , 32 )\n");
}

TEST(EnvReport, DiskFreeIsCappedAndVersionsCompare) {
    // Free space is capped at 2147483647 and never negative.
    EXPECT_LE(GetDiskFree("/"), 2147483647);
    EXPECT_GE(GetDiskFree("/"), 0);
    int major = 0, minor = 0;
    GetOSName(nullptr, &major, &minor);
    EXPECT_EQ(IsOSVersionAtLeast(major, minor), 1);
    EXPECT_EQ(IsOSVersionAtLeast(major + 1, 0), 0);
    EXPECT_EQ(GetDirectXVersion(), 9);
}

TEST_F(LogTest, ReportLineWritesItsTextAsTextToBothLogs) {
    EXPECT_EQ(ReportLine("x"), 0);  // no report log yet
    ReportInit("r.txt");
    EcLogInit(1, "ec.txt");
    // ReportLine does no formatting, so "%d %s" reaches both logs as written.
    ASSERT_EQ(ReportLine("「data」 100%d %s"), 1);
    ASSERT_EQ(ReportLine("next"), 1);
    EXPECT_EQ(ReadText("r.txt"), "「data」 100%d %s\nnext\n");
    EXPECT_EQ(ReadText("ec.txt"), "「data」 100%d %s\nnext\n");
    // A report log that went away is not made again.
    std::remove("r.txt");
    // After the file is deleted, ReportLine returns 0, does not recreate the file and leaves the
    // debug log untouched.
    EXPECT_EQ(ReportLine("lost"), 0);
    EXPECT_FALSE(platform::FileExists("r.txt"));
    EXPECT_EQ(ReadText("ec.txt"), "「data」 100%d %s\nnext\n");
}
