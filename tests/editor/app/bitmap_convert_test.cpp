/*
 * Tests the bitmap converter, first through ConvertBitmapFile on a small hand-built 8-bit picture,
 * then through the cBitmapConvertTool dialog driven by scripted clicks, drops and pickers.
 * WritePicture builds the input and Row reads output rows back by file offset, so both depend on
 * the fixed layout in kPixels and kStride. The fixture sets the conversion palette to a grey ramp
 * and the project palette to blue-200, green-0 entries, so each output palette entry shows which
 * palette it came from. Each tool test runs inside a dialog script that is queued before DoModal
 * blocks and that closes the dialog at the end.
 */
#include "editor/app/bitmap_convert.h"
#include "editor/app/bitmap_convert_tool.h"
#include "editor/app/project_load.h"
#include "engine/window/mem_dc.h"
#include "platform/gfx/bitmap_file.h"
#include "platform/win/drop_files.h"
#include "platform/win/folder_picker.h"
#include "platform/win/user_input.h"
#include "stage_window_fixture.h"

namespace stage_window_test {
namespace {

// 54 header bytes (14 file, 40 info) plus 256 palette entries of 4 bytes each give 1078, where the
// pixel rows begin.
constexpr std::size_t kPixels = 54 + 1024;  // first pixel byte of an 8-bit file
constexpr std::size_t kStride = 8;          // 5 pixels padded to 4 bytes

// A 5 x 2 picture: top row colours 0 1 2 3 4, bottom row 3 3 7 7 1, whose
// palette holds black, white, grey 5, grey 100 and grey 220 (the rest grey 100).
void WritePicture(const fs::path& p, int bits = 8) {
    platform::gfx::BitmapImage image;
    image.width = 5;
    image.height = 2;
    image.bitsPerPixel = 8;
    image.stride = 8;
    // Rows are stored bottom-up: the first eight bytes are the bottom row 3 3 7 7 1 and the last
    // eight are the top row, each ending in three bytes of padding.
    image.bits = {3, 3, 7, 7, 1, 0, 0, 0, 0, 1, 2, 3, 4, 0, 0, 0};
    // RGBQUAD is blue, green, red, reserved; every entry starts as grey 100 before the first five
    // are set.
    image.colors.assign(256, RGBQUAD{100, 100, 100, 0});
    const BYTE greys[5] = {0, 255, 5, 100, 220};
    for (int i = 0; i < 5; ++i) image.colors[static_cast<std::size_t>(i)] = RGBQUAD{greys[i], greys[i], greys[i], 0};
    std::vector<std::uint8_t> bytes = platform::gfx::EncodeBitmap(image);
    // Offset 28 is the info header's bits-per-pixel field. Rewriting it after encoding declares
    // another depth while the data stays 8-bit, which is how four.bmp is made.
    bytes[28] = static_cast<std::uint8_t>(bits);
    WriteBytes(p, bytes);
}

std::vector<int> Row(const std::vector<std::uint8_t>& file, int fromTop) {
    // Because rows run bottom-up, fromTop 0 reads the second stored row at 1078 + 8 = 1086 and
    // fromTop 1 reads the first at 1078; only five bytes are taken, leaving out the padding.
    const std::size_t at = kPixels + static_cast<std::size_t>(1 - fromTop) * kStride;
    return std::vector<int>(file.begin() + static_cast<std::ptrdiff_t>(at), file.begin() + static_cast<std::ptrdiff_t>(at + 5));
}

class BitmapConvertTest : public StageWindowTest {
protected:
    void SetUp() override {
        StageWindowTest::SetUp();
        // A grey ramp to convert to; the editor's palette is told apart by blue.
        for (int i = 0; i < 256; ++i) {
            const BYTE v = static_cast<BYTE>(i);
            ConversionPalette[i] = RGBQUAD{v, v, v, 0};
            // Blue 200 with green 0 occurs nowhere in the grey ramp, so an output entry such as
            // {200, 0, 10} can only have come from the project palette.
            ProjectPalette[i] = RGBQUAD{200, 0, v, 0};
        }
        EditConfig = cEditConfig();
        platform::ClearShownMessageBoxes();
    }
};

TEST_F(BitmapConvertTest, ColoursGoToTheNearestUsableNumberAfterTransparentAndLineColours) {
    WritePicture("in.bmp");
    struct Case {
        const char* name;
        // The cases fill the options in order: a transparent switch and its colour, then a line
        // switch with the colour to replace and its replacement.
        BitmapConvertOptions options;
        std::vector<int> top, bottom;
    } cases[] = {
        // Black is nearest 0 (written 52), white 255 (31), grey 5 and grey
        // 220 a reserved number (16), grey 100 stays 100.
        {"no options", {false, 0, false, 1, 15}, {52, 31, 16, 100, 16}, {100, 100, 100, 100, 31}},
        {"transparent 0", {true, 0, false, 1, 15}, {0, 31, 16, 100, 16}, {100, 100, 100, 100, 31}},
        {"line 3 to 12", {false, 0, true, 3, 12}, {52, 31, 16, 12, 16}, {12, 12, 100, 100, 31}},
        {"transparent wins over the line colour", {true, 3, true, 3, 12}, {52, 31, 16, 0, 16}, {0, 0, 100, 100, 31}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case converts the same in.bmp and overwrites out.bmp; a return of 1 means the
        // conversion succeeded.
        ASSERT_EQ(ConvertBitmapFile("out.bmp", "in.bmp", c.options, ConversionPalette, ProjectPalette), 1);
        const std::vector<std::uint8_t> out = Bytes("out.bmp");
        // The output keeps the 5 x 2 size at 8 bits: 1078 + 2 x 8 = 1094 bytes.
        ASSERT_EQ(out.size(), kPixels + 2 * kStride);
        EXPECT_EQ(out[28], 8);
        EXPECT_EQ(Row(out, 0), c.top);
        EXPECT_EQ(Row(out, 1), c.bottom);
        // Palette: the ramp, with the line colours and 208-239 the editor's.
        auto entry = [&](int i) {
            // Palette entries are 4 bytes each starting at offset 54 and are compared as blue,
            // green, red.
            const std::size_t at = 54 + 4 * static_cast<std::size_t>(i);
            return std::vector<int>{out[at], out[at + 1], out[at + 2]};
        };
        // Entries 9 and 16 sit just outside the project-coloured 10 to 15, and 240 lies just past
        // the project's 208 to 239.
        EXPECT_EQ(entry(9), (std::vector<int>{9, 9, 9}));
        EXPECT_EQ(entry(10), (std::vector<int>{200, 0, 10}));
        EXPECT_EQ(entry(15), (std::vector<int>{200, 0, 15}));
        EXPECT_EQ(entry(16), (std::vector<int>{16, 16, 16}));
        EXPECT_EQ(entry(208), (std::vector<int>{200, 0, 208}));
        EXPECT_EQ(entry(239), (std::vector<int>{200, 0, 239}));
        EXPECT_EQ(entry(240), (std::vector<int>{240, 240, 240}));
    }
    EXPECT_TRUE(platform::ShownMessageBoxes().empty());
}

TEST_F(BitmapConvertTest, BadFilesAreNamedAndNothingIsOverwritten) {
    WritePicture("in.bmp");
    WritePicture("four.bmp", 4);
    // Only four bytes after the signature, too short for a header, and it is reported the same way
    // as a wrong depth.
    WriteBytes("short.bmp", {'B', 'M', 1, 2});
    const std::vector<std::uint8_t> before = Bytes("in.bmp");
    struct Case {
        const char* output;
        const char* input;
        const char* box;
    } cases[] = {
        {"out.bmp", "missing.bmp", "missing.bmp のロードに失敗！"},
        {"out.bmp", "four.bmp", "four.bmp は256色ではありません！"},
        {"out.bmp", "short.bmp", "short.bmp は256色ではありません！"},
        {"nofolder\\in.bmp", "in.bmp", "nofolder\\in.bmp のオープンに失敗！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        platform::ClearShownMessageBoxes();
        // Every failure returns 0 and shows the failing path in an error box. For the output in a
        // missing folder, the input loads and then the open fails.
        EXPECT_EQ(ConvertBitmapFile(c.output, c.input, BitmapConvertOptions{}, ConversionPalette, ProjectPalette), 0);
        EXPECT_EQ(LastBoxText(), c.box);
        EXPECT_EQ(BoxCaptions(), std::vector<std::string>{"エラー"});
    }
    // No case wrote out.bmp, and converting onto nofolder\in.bmp left the real in.bmp untouched.
    EXPECT_FALSE(fs::exists("out.bmp"));
    EXPECT_EQ(Bytes("in.bmp"), before);
}

// The tool, driven through its dialog.
class BitmapToolTest : public BitmapConvertTest {
protected:
    // DoModal blocks until the dialog closes, so the script has to be queued first. It runs the
    // steps inside the live dialog and then closes it so DoModal can return.
    void Run(std::function<void(HWND, cBitmapConvertTool&)> steps) {
        cBitmapConvertTool tool(&appObject_, &WindowManager);
        platform::AddDialogScript([&](HWND h) {
            steps(h, tool);
            SendMessage(h, WM_CLOSE, 0, 0);
        });
        EXPECT_EQ(tool.DoModal(4), 0);
    }
    static bool Enabled(HWND h, WORD id) { return IsWindowEnabled(GetDlgItem(h, id)) != 0; }
    // Dispatches whatever is queued so that posted notifications, such as those from a drop, are
    // handled before the next check.
    static void Pump() {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    }
};

TEST_F(BitmapToolTest, ChecksEnableTheirFieldsAndStoreIntoTheSettingsAtOnce) {
    Run([](HWND h, cBitmapConvertTool&) {
        // Defaults: transparent on, line replacement off, own output folder.
        EXPECT_TRUE(Enabled(h, kIdBmpTransparent));
        EXPECT_FALSE(Enabled(h, kIdBmpLineIn));
        EXPECT_FALSE(Enabled(h, kIdBmpLineOut));
        EXPECT_TRUE(Enabled(h, kIdBmpOutputFolder));
        struct Step {
            WORD check;
            int* setting;
            int after;
            std::vector<std::pair<WORD, bool>> enabled;
        } steps[] = {
            {kIdBmpUseTransparent, &EditConfig.m_nBmpUseTransparent, 0, {{kIdBmpTransparent, false}}},
            {kIdBmpReplaceLine, &EditConfig.m_nBmpReplaceLine, 1, {{kIdBmpLineIn, true}, {kIdBmpLineOut, true}}},
            {kIdBmpOverwrite, &EditConfig.m_nBmpOutputIsInput, 1, {{kIdBmpOutputFolder, false}}},
        };
        for (const Step& s : steps) {
            // Each click must write its new value into EditConfig at once rather than when the
            // dialog closes.
            platform::UserClick(GetDlgItem(h, s.check));
            EXPECT_EQ(*s.setting, s.after);
            for (auto [id, on] : s.enabled) EXPECT_EQ(Enabled(h, id), on) << id;
        }
        HWND edit = GetDlgItem(h, kIdBmpLineOut);
        platform::UserFocus(edit);
        // Selecting everything first makes the typed text replace the field's contents instead of
        // adding to them.
        SendMessage(edit, EM_SETSEL, 0, -1);
        platform::UserTypeText(edit, "12");
        EXPECT_EQ(EditConfig.m_nBmpLineOut, 12);
    });
}

TEST_F(BitmapToolTest, FilesComeFromTheDialogAndFromDropsOnceEach) {
    fs::create_directories("bmp/drop");
    WritePicture("bmp/drop/a.bmp");
    WritePicture("bmp/drop/b.bmp");
    WriteBytes("bmp/drop/notes.txt", {'x'});
    WritePicture("bmp/c.bmp");
    Run([&](HWND h, cBitmapConvertTool& tool) {
        const std::string c = (root_ / "bmp" / "c.bmp").string();
        // The picker returns the same file twice; the list keeps a single copy, stored relative to
        // the working folder.
        platform::ScriptFileDialog({c, c});
        platform::UserClick(GetDlgItem(h, kIdBmpAdd));
        EXPECT_EQ(tool.paths, std::vector<std::string>{".\\bmp\\c.bmp"});
        EXPECT_EQ(platform::LastFileDialogRequest().title, "bmp\x82\xCC\x91\x49\x91\xF0");  // bmpの選択 in code page 932
        // A folder brings its bitmaps, a file outside the list's kind is skipped.
        ASSERT_TRUE(platform::DropFiles(GetDlgItem(h, kIdBmpList),
                                        {(root_ / "bmp" / "drop").string(), (root_ / "bmp/drop/notes.txt").string(),
                                         (root_ / "bmp" / "c.bmp").string()}));
        // Drop handling is posted, so it is pumped before the check. The folder adds a.bmp and
        // b.bmp, notes.txt is skipped, and c.bmp, already listed, is not added again.
        Pump();
        EXPECT_EQ(tool.paths, (std::vector<std::string>{".\\bmp\\c.bmp", ".\\bmp\\drop\\a.bmp", ".\\bmp\\drop\\b.bmp"}));
        // Zero live drops means the drop handle was released after use.
        EXPECT_EQ(platform::LiveDrops(), 0);
        platform::UserClick(GetDlgItem(h, kIdBmpClear));
        EXPECT_TRUE(tool.paths.empty());
        // The output folder chosen is kept relative.
        platform::ScriptFolderPicker({(root_ / "bmp" / "drop").string()});
        platform::UserClick(GetDlgItem(h, kIdBmpBrowse));
        EXPECT_EQ(EditConfig.m_strBmpOutputFolder, ".\\bmp\\drop");
        // 出力先のパス指定 in code page 932.
        EXPECT_EQ(platform::LastFolderRequest().title, "\x8F\x6F\x97\xCD\x90\xE6\x82\xCC\x83\x70\x83\x58\x8E\x77\x92\xE8");
    });
}

TEST_F(BitmapToolTest, ConvertWritesEachFileAndCountsTheFailures) {
    fs::create_directories("bmp/convert");
    WritePicture("in.bmp");
    WritePicture("bmp/two.bmp");
    Run([&](HWND h, cBitmapConvertTool& tool) {
        // An empty list converts nothing and says nothing.
        platform::UserClick(GetDlgItem(h, kIdBmpConvert));
        EXPECT_TRUE(platform::ShownMessageBoxes().empty());

        // gone.bmp does not exist, so one of the three fails: its error box comes first and the
        // summary box then reports 1 of 3.
        tool.list.AddItem({"in.bmp", "bmp\\two.bmp", "gone.bmp"}, 1);
        // Under the default settings each output goes into bmp\convert with only the input's file
        // name, whatever folder the input was in.
        EXPECT_EQ(tool.OutputPath("in.bmp"), "bmp\\convert\\in.bmp");
        EXPECT_EQ(tool.OutputPath("bmp\\two.bmp"), "bmp\\convert\\two.bmp");
        platform::UserClick(GetDlgItem(h, kIdBmpConvert));
        EXPECT_TRUE(fs::exists("bmp/convert/in.bmp"));
        EXPECT_TRUE(fs::exists("bmp/convert/two.bmp"));
        const auto boxes = platform::ShownMessageBoxes();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].text, "gone.bmp のロードに失敗！");
        EXPECT_EQ(boxes[1].caption, "変換完了");
        EXPECT_EQ(boxes[1].text, "変換完了！\n3 個のうち 1 個のファイルを変換できませんでした。");

        // Over the inputs.
        platform::ClearShownMessageBoxes();
        tool.list.RemoveAll();
        tool.list.AddItem({"in.bmp"}, 1);
        platform::UserClick(GetDlgItem(h, kIdBmpOverwrite));
        const std::vector<std::uint8_t> before = Bytes("in.bmp");
        platform::UserClick(GetDlgItem(h, kIdBmpConvert));
        EXPECT_NE(Bytes("in.bmp"), before);
        // Converting the original in place gives the same bytes as the earlier conversion into
        // bmp\convert.
        EXPECT_EQ(Bytes("in.bmp"), Bytes("bmp/convert/in.bmp"));
        EXPECT_EQ(LastBoxText(), "変換完了！");
        // The button still works afterwards.
        platform::ClearShownMessageBoxes();
        // This run converts the already converted in.bmp once more and still succeeds.
        platform::UserClick(GetDlgItem(h, kIdBmpConvert));
        EXPECT_EQ(LastBoxText(), "変換完了！");
    });
}

TEST_F(BitmapToolTest, MenuCommandOpensTheToolModally) {
    OpenStage(32, 32);
    MakeWindow();
    std::string caption;
    bool ownerEnabled = true;
    platform::AddDialogScript([&](HWND h) {
        char text[64] = {};
        GetWindowTextA(h, text, sizeof text);
        caption = platform::Cp932ToUtf8(text);
        // Read while the tool is open: as the modal owner, the stage window must be disabled.
        ownerEnabled = IsWindowEnabled(Wnd()) != 0;
        SendMessage(h, WM_CLOSE, 0, 0);
    });
    Command(kCmdBitmapTool);
    EXPECT_EQ(caption, "ビットマップ変換ツール");
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(IsWindowEnabled(Wnd()));
}

// Alt+F4 (no window manager here) closes the tool as its close box does, and
// on the stage window after a change asks the save question (cancelled:
// the stage window stays).
TEST_F(BitmapToolTest, AltF4ClosesTheToolAndAsksTheStageWindowsSaveQuestion) {
    OpenStage(32, 32);
    StageEditState.m_bStageModified = 1;
    MakeWindow();
    auto altF4 = [] {
        platform::UserKeyDown(VK_MENU);
        platform::UserKey(VK_F4);
        platform::UserKeyUp(VK_MENU);
    };
    bool ended = false;
    platform::AddDialogScript([&](HWND h) {
        SetFocus(GetDlgItem(h, kIdBmpList));
        altF4();
        MSG m;
        // Pumps the way the dialog's own loop would, letting IsDialogMessageA take keys first and
        // translating the rest so the Alt+F4 keystrokes are delivered.
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            if (!IsDialogMessageA(h, &m)) {
                TranslateMessage(&m);
                DispatchMessage(&m);
            }
        ended = h->dialogEnded;
        // If Alt+F4 did not end the dialog it is closed anyway, so DoModal returns and the test
        // fails rather than hangs.
        if (!ended) SendMessage(h, WM_CLOSE, 0, 0);
    });
    platform::ClearShownMessageBoxes();
    Command(kCmdBitmapTool);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(IsWindowEnabled(Wnd()));
    EXPECT_TRUE(platform::ShownMessageBoxes().empty());

    SetActiveWindow(Wnd());
    SetFocus(Wnd());
    // The answer is queued before the keys. Cancelling the save question must leave the window
    // open and the stage still marked modified.
    platform::ScriptMessageBoxAnswers({IDCANCEL});
    altF4();
    Pump();
    EXPECT_EQ(BoxCaptions(), std::vector<std::string>{"保存確認"});
    EXPECT_TRUE(IsWindow(Wnd()));
    EXPECT_EQ(StageEditState.m_bStageModified, 1);
}

}  // namespace
}  // namespace stage_window_test
