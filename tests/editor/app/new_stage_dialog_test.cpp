// "ステージの新規作成" run from the stage window's command, answered by a
// script as the user would.
#include <functional>

#include "editor/app/new_stage_dialog.h"
#include "editor/model/stage_files.h"
#include "platform/win/user_input.h"
#include "stage_window_fixture.h"

namespace stage_window_test {
namespace {

// A stage file whose name and first block palette entries tell it apart.
void WriteStage(const std::string& path, const std::string& name, std::vector<int> blocks) {
    // Defaults first, then a 30 x 12 size, so stages made from this template are told apart by
    // width 30 from the 20-wide ones the cases expect otherwise.
    cStageData s;
    s.SetDefaults();
    ASSERT_TRUE(s.SetSize(30, 12, 0, 0));
    s.m_strName = name;
    // The default palette is cleared so the file's block palette holds exactly the given graphics.
    s.m_vPaletteBlock.clear();
    for (int g : blocks) s.m_vPaletteBlock.push_back(Block(g));
    s.Normalize();
    ASSERT_EQ(s.Save(path.c_str()), 1);
}

// A stage palette file holding only block entries, written by SaveStagePalette, for the
// palette-file source (3).
void WritePaletteFile(const std::string& path, std::vector<int> blocks) {
    cStageData s;
    s.SetDefaults();
    s.m_vPaletteBlock.clear();
    for (int g : blocks) s.m_vPaletteBlock.push_back(Block(g));
    ASSERT_TRUE(SaveStagePalette(s, path.c_str()));
}

// The graphic numbers of the open stage's block palette, so a whole palette compares as one list.
std::vector<int> PaletteBlocks() {
    std::vector<int> out;
    for (const cEdBlock& b : CurrentStage.m_vPaletteBlock) out.push_back(b.m_nGraphicNo);
    return out;
}

class NewStageTest : public StageWindowTest {
public:
    // The command with the dialog's fields filled and OK pressed, unless
    // button says otherwise.
    void RunNewStage(const std::string& templatePath, int source, const std::string& paletteFile,
                     WORD button = 1000) {
        platform::AddDialogScript([=](HWND dlg) {
            SetDlgItemTextA(dlg, kIdNewStageTemplate, templatePath.c_str());
            // Source index as the cases name it: 0 template palettes, 1 none, 2 common palette, 3
            // palette file.
            platform::UserSelect(GetDlgItem(dlg, kIdNewStagePaletteSource), source);
            SetDlgItemTextA(dlg, kIdNewStagePaletteFile, paletteFile.c_str());
            if (button == 0)
                PostMessage(dlg, WM_CLOSE, 0, 0);
            else
                platform::UserClick(GetDlgItem(dlg, button));
        });
        AppRequests().clear();
        Command(40079);
        Pump();
    }
};

TEST_F(NewStageTest, PaletteSourcesAndFilesThatCannotBeRead) {
    // Two versions of template T. The first case names the _900 file, yet the stage made is "new"
    // with the _921 palette, so the _921 version is the one read.
    WriteStage("data/brek/T.brek_900", "old", {0, 1});
    WriteStage("data/brek/T.brek_921", "new", {0, 41, 42});
    WritePaletteFile("data/zufa/P.zufa", {0, 31, 32, 33});
    // These Bad files exist but hold a few bytes that fail to load, unlike the none.* paths, which
    // do not exist at all.
    WriteBytes("data/zufa/Bad.zufa", {1, 2, 3});
    WriteBytes("data/brek/Bad.brek_921", {9, 0, 0, 0, 1, 2});
    struct Case {
        const char* name;
        std::string templatePath;
        int source;
        std::string paletteFile;
        int answer;  // to the question whether to drop the open stage
        bool made;
        std::string stageName;
        int width;
        std::vector<int> palette;
        std::string box;
    } cases[] = {
        {"template palettes, newest version", "data\\brek\\T.brek_900", 0, "", IDYES, true, "new", 30, {0, 41, 42}, ""},
        {"no palettes", "data\\brek\\T.brek_900", 1, "", IDYES, true, "new", 30, {0, 1}, ""},
        {"common palette", "", 2, "", IDYES, true, "", 20, {0, 11, 12, 13}, ""},
        {"palette file", "", 3, "data\\zufa\\P.zufa", IDYES, true, "", 20, {0, 31, 32, 33}, ""},
        {"default stage", "", 0, "", IDYES, true, "", 20, {0, 1}, ""},
        {"missing palette file", "", 3, "data\\zufa\\none.zufa", IDYES, false, "", 0, {}, 
         "ステージパレットファイル data\\zufa\\none.zufa が見つかりません！"},
        {"damaged palette file", "", 3, "data\\zufa\\Bad.zufa", IDYES, false, "", 0, {},
         "ステージパレットファイル data\\zufa\\Bad.zufa の読み込みに失敗しました！"},
        {"missing template", "data\\brek\\none.brek_921", 0, "", IDYES, false, "", 0, {},
         "ステージファイル data\\brek\\none.brek_921 が見つかりません！"},
        {"damaged template", "data\\brek\\Bad.brek_921", 0, "", IDYES, false, "", 0, {},
         "ステージファイル data\\brek\\Bad.brek_921 の読み込みに失敗しました！"},
        {"the open stage kept", "", 1, "", IDNO, false, "", 0, {}, ""},
    };
    // Cases that make a stage check the stage that came out. The others check that a load failure,
    // reported in a second box, or a No to the question leaves the stage, its palette, its undo
    // history and its path as they were. With source 1 the template's palettes are dropped and the
    // stage gets the same 0, 1 palette as one made with no template.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rebuilds the window over a 20 x 15 stage with block 5 at (1, 1), stage palette
        // 0, 70, 71, one undo step and the modified flag set. This makes an open, modified stage,
        // so the confirmation box comes first.
        window_.reset();
        StageEditState.Reset();
        CurrentStage.SetDefaults();
        CommonPalette.SetDefaults();
        CommonPalette.m_vBlock = {Block(0), Block(11), Block(12), Block(13)};
        OpenStage(20, 15);
        PutBlock(1, 1, 5);
        CurrentStage.m_vPaletteBlock = {Block(0), Block(70), Block(71)};
        MakeWindow();
        window_->RecordUndo(kMaskBlock);
        StageEditState.m_bStageModified = 1;
        platform::ClearShownMessageBoxes();
        // Answers that first box with the case's IDYES or IDNO.
        platform::ScriptMessageBoxAnswers({c.answer});

        RunNewStage(c.templatePath, c.source, c.paletteFile);
        const auto boxes = platform::ShownMessageBoxes();
        ASSERT_GE(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "新規作成の確認");
        if (c.made) {
            EXPECT_EQ(boxes.size(), 1u);
            EXPECT_EQ(CurrentStage.m_strName, c.stageName);
            EXPECT_EQ(CurrentStage.m_nWidth, c.width);
            EXPECT_EQ(PaletteBlocks(), c.palette);
            // The new stage starts empty, so the block put at (1, 1) is gone. It has no path, no
            // undo steps and no changes, and one request (1) goes to the application.
            EXPECT_EQ(BlockAt(1, 1), 0);
            EXPECT_EQ(StageEditState.m_bStageOpen, 1);
            EXPECT_EQ(StageEditState.m_strPath, "");
            EXPECT_EQ(StageEditState.m_nUndoCount, 0);
            EXPECT_EQ(StageEditState.m_bStageModified, 0);
            EXPECT_EQ(AppRequests(), (std::vector<WPARAM>{1}));
        } else {
            // A load failure adds its own message after the confirmation; IDNO adds none.
            EXPECT_EQ(boxes.size(), c.box.empty() ? 1u : 2u);
            if (!c.box.empty()) {
                EXPECT_EQ(boxes.back().text, c.box);
            }
            // Nothing changed: the stage, its palette and its history.
            EXPECT_EQ(BlockAt(1, 1), 5);
            EXPECT_EQ(PaletteBlocks(), (std::vector<int>{0, 70, 71}));
            EXPECT_EQ(StageEditState.m_nUndoCount, 1);
            // The open stage's path is unchanged.
            EXPECT_EQ(StageEditState.m_strPath, "data\\brek\\A.brek_921");
            EXPECT_TRUE(AppRequests().empty());
        }
        // Whether the command succeeded or failed, no stop was reported and no progress window is
        // left open.
        EXPECT_EQ(StopFlag.load(), 0);
        EXPECT_EQ(ShownProgressWindow(), nullptr);
    }
}

// Source 2 copies the common palette. Whether its entries inherit from it follows the project's
// default kind for the stage block layer.
TEST_F(NewStageTest, CommonEntriesInheritOnlyWhenTheProjectSaysSo) {
    CommonPalette.m_vBlock = {Block(0), Block(11), Block(12)};
    for (int kind : {0, 1}) {
        SCOPED_TRACE(kind);
        window_.reset();
        PrjOption.m_nDefKind[kCtxStage][kLayerBlock] = kind;
        MakeWindow();
        RunNewStage("", 2, "");
        ASSERT_EQ(PaletteBlocks(), (std::vector<int>{0, 11, 12}));
        // Entry 0 never inherits; entry i inherits common entry i.
        EXPECT_EQ(CurrentStage.m_vPaletteBlock[0].m_cInheritPalette, 0);
        for (int i = 1; i <= 2; ++i) {
            EXPECT_EQ(CurrentStage.m_vPaletteBlock[i].m_cInheritPalette, kind) << i;
            EXPECT_EQ(CurrentStage.m_vPaletteBlock[i].m_nInheritNo, i) << i;
        }
    }
}

// No stage is open here, so no confirmation box appears before the stage is made.
TEST_F(NewStageTest, NoQuestionWithoutAStageAndTheInputsAreKept) {
    WritePaletteFile("data/zufa/P.zufa", {0, 31});
    MakeWindow();
    RunNewStage("", 3, "data\\zufa\\P.zufa");
    EXPECT_TRUE(platform::ShownMessageBoxes().empty());
    EXPECT_EQ(StageEditState.m_bStageOpen, 1);
    EXPECT_EQ(PaletteBlocks(), (std::vector<int>{0, 31}));
    // The inputs were written with the editor configuration and come back
    // into the fields the next time, also after a restart.
    cEditConfig stored;
    // Loaded from the file on disk into a separate object, as a restarted editor would load it,
    // then made the live EditConfig.
    ASSERT_EQ(stored.Load(ProjectPathTable[kPathEditConfig]), 1);
    EXPECT_EQ(stored.m_nNewStagePaletteMode, 3);
    EXPECT_EQ(stored.m_strNewStagePaletteFile, "data\\zufa\\P.zufa");
    EditConfig = stored;
    std::string shownFile;
    int shownSource = -1;
    std::vector<bool> enabled;
    platform::AddDialogScript([&](HWND dlg) {
        char text[300] = {};
        GetDlgItemTextA(dlg, kIdNewStagePaletteFile, text, sizeof text);
        shownFile = text;
        shownSource = static_cast<int>(SendDlgItemMessageA(dlg, kIdNewStagePaletteSource, CB_GETCURSEL, 0, 0));
        // Only the palette-file source enables the path and its button.
        for (int source : {3, 0, 1, 2, 3}) {
            platform::UserSelect(GetDlgItem(dlg, kIdNewStagePaletteSource), source);
            enabled.push_back(IsWindowEnabled(GetDlgItem(dlg, kIdNewStagePaletteFile)) &&
                              IsWindowEnabled(GetDlgItem(dlg, kIdNewStagePaletteBrowse)));
        }
        // Button 1001 ends the dialog without making a stage, so no request reaches the
        // application.
        platform::UserClick(GetDlgItem(dlg, 1001));
    });
    AppRequests().clear();
    Command(40003);
    // The script ran while Command was still inside the dialog, so these values are set before
    // Pump.
    EXPECT_EQ(shownFile, "data\\zufa\\P.zufa");
    EXPECT_EQ(shownSource, 3);
    EXPECT_EQ(enabled, (std::vector<bool>{true, false, false, false, true}));
    Pump();
    EXPECT_TRUE(AppRequests().empty());
}

// Escape answers the dialog as its キャンセル does, wherever the focus is in
// it: no question, the open stage kept, nothing asked of the application.
TEST_F(NewStageTest, EscapeCancelsAsItsCancelButtonDoes) {
    OpenStage(20, 15);
    MakeWindow();
    // Focus on the template field, on the browse button, and on the dialog itself (0).
    for (WORD focus : {kIdNewStageTemplate, kIdNewStagePaletteBrowse, WORD{0}}) {
        SCOPED_TRACE(focus);
        platform::ClearShownMessageBoxes();
        bool closed = false;
        platform::AddDialogScript([&](HWND dlg) {
            SetFocus(focus ? GetDlgItem(dlg, focus) : dlg);
            platform::UserKey(VK_ESCAPE);
            MSG m;
            // Messages go through IsDialogMessageA first, as a dialog's own loop does, so Escape
            // reaches the dialog's cancel handling from any focused control.
            while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
                if (!IsDialogMessageA(dlg, &m)) {
                    TranslateMessage(&m);
                    DispatchMessage(&m);
                }
            closed = dlg->dialogEnded;
            // Left open: ended by its button, so the test goes on.
            if (!closed) platform::UserClick(GetDlgItem(dlg, 1001));
        });
        AppRequests().clear();
        Command(40079);
        Pump();
        EXPECT_TRUE(closed);
        EXPECT_TRUE(platform::ShownMessageBoxes().empty());
        // The open 20-wide stage and its path remain.
        EXPECT_EQ(StageEditState.m_strPath, "data\\brek\\A.brek_921");
        EXPECT_EQ(CurrentStage.m_nWidth, 20);
        EXPECT_TRUE(AppRequests().empty());
    }
}

TEST_F(NewStageTest, BrowseTakesPathsRelativeToTheProject) {
    WritePaletteFile("data/zufa/P.zufa", {0, 31});
    MakeWindow();
    std::string shown;
    // The file dialog answers with an absolute path inside the project root.
    const std::string absolute = (root_ / "data" / "zufa" / "P.zufa").string();
    platform::ScriptFileDialog({absolute});
    platform::AddDialogScript([&](HWND dlg) {
        platform::UserSelect(GetDlgItem(dlg, kIdNewStagePaletteSource), 3);
        platform::UserClick(GetDlgItem(dlg, kIdNewStagePaletteBrowse));
        char text[300] = {};
        GetDlgItemTextA(dlg, kIdNewStagePaletteFile, text, sizeof text);
        shown = text;
        platform::UserClick(GetDlgItem(dlg, 1001));
    });
    Command(40079);
    // The field shows the path relative to the project root, starting with .\.
    EXPECT_EQ(shown, ".\\data\\zufa\\P.zufa");
}

// A new stage from a demo stage with its own palettes, saved under a new
// name, is the template file byte for byte.
TEST_F(NewStageTest, DemoTemplateSavedAgainIsTheSameFile) {
    ASSERT_NO_FATAL_FAILURE(UseDemoProject());
    std::string name;
    // Any demo stage with the _921 extension will do; the last one listed is used.
    for (const auto& e : fs::directory_iterator("data/brek"))
        if (e.path().extension() == ".brek_921") name = e.path().filename().string();
    ASSERT_FALSE(name.empty());
    MakeWindow();
    // Source 0 keeps the template's own palettes.
    RunNewStage("data\\brek\\" + name, 0, "");
    ASSERT_EQ(StageEditState.m_bStageOpen, 1);
    platform::ScriptFileDialog({"data\\brek\\Copy.brek_921"});
    // Saves under the name the scripted file dialog gives.
    Command(40076);
    EXPECT_EQ(Bytes("data/brek/Copy.brek_921"), Bytes("data/brek/" + name));
}

}  // namespace
}  // namespace stage_window_test
