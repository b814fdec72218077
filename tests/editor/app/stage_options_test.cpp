/*
 * Drives the stage options dialog through scripted user input and checks what it leaves on the
 * stage and the edit state. A script queued with platform::AddDialogScript runs when
 * RunStageOptions or a menu command shows a dialog: it reads or types into the controls and then
 * closes the dialog. The free-memory query is pointed at g_freeMemory, so each case chooses
 * whether a larger undo history fits. The fixture's TearDown removes that query again. The table
 * test checks the depth, the allocated undo slots, the modified flag, the stored wheel direction
 * and the out-of-memory box for each answer.
 */
#include "editor/app/stage_options.h"

#include "platform/win/user_input.h"
#include "stage_window_fixture.h"

namespace stage_window_test {
namespace {

// Each table case sets this value before the dialog runs.
std::uint64_t g_freeMemory = 0;
std::uint64_t FreeMemory() { return g_freeMemory; }

// The user types a depth, picks a wheel direction and presses a button
// (0: the Escape key).
void AnswerStageOptions(const char* depth, int wheel, WORD button) {
    platform::AddDialogScript([=](HWND h) {
        HWND edit = GetDlgItem(h, kIdStageOptionUndoDepth);
        platform::UserFocus(edit);
        // Selects the whole edit so the typed depth replaces the shown value.
        SendMessage(edit, EM_SETSEL, 0, -1);
        platform::UserTypeText(edit, depth);
        platform::UserSelect(GetDlgItem(h, kIdStageOptionWheel), wheel);
        // A zero button means the dialog is closed with the Escape key.
        if (button)
            platform::UserClick(GetDlgItem(h, button));
        else
            platform::UserKey(VK_ESCAPE);
    });
}

class StageOptionsTest : public StageWindowTest {
protected:
    void TearDown() override {
        // The query is cleared before the base TearDown, so no other test sees the fake
        // free-memory count.
        StageEditState.SetFreeMemoryQuery(nullptr);
        StageWindowTest::TearDown();
    }
};

TEST_F(StageOptionsTest, DepthChangesReallocateTheHistoryUnlessMemoryIsShort) {
    const std::uint64_t plenty = 1ull << 40;
    // Room for a history of one step (a current copy, an undo and a redo
    // copy) but not for two more steps of two copies each.
    OpenStage(64, 64);
    // Used as the free memory in the lowering row and the refused-raising row. The same-depth row
    // passes 0 free memory and still keeps 3 slots, so an unchanged depth is not checked against
    // memory.
    const std::uint64_t three = 3 * cStageEditState::EstimateSnapshotSize(CurrentStage.m_nPitch, CurrentStage.m_nHeight);
    struct Case {
        const char* name;
        const char* typed;
        int wheel;
        WORD button;
        std::uint64_t free;
        int depth;       // the stage's depth afterwards
        int slots;       // undo slots allocated
        int modified;    // stage-modified flag
        int wheelAfter;  // StageWheelDirection afterwards
        bool memoryBox;
    } cases[] = {
        {"lowering is not checked", "1", 0, kIdEdOk, three, 1, 1, 1, 0, false},
        {"raising with room", "5", 1, kIdEdOk, plenty, 5, 5, 1, 1, false},
        {"raising without room keeps the depth, stores the wheel", "5", 1, kIdEdOk, three, 3, 3, 1, 1, true},
        {"zero leaves no undo", "0", 0, kIdEdOk, plenty, 0, 0, 1, 0, false},
        {"the same depth touches nothing", "3", 1, kIdEdOk, 0, 3, 3, 1, 1, false},
        {"cancel stores nothing", "7", 1, kIdEdCancel, plenty, 3, 3, 0, 0, false},
        {"Escape is cancel", "7", 1, 0, plenty, 3, 3, 0, 0, false},
        {"past the range is held to 9", "12", 0, kIdEdOk, plenty, 9, 9, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row reopens the stage and resets the wheel and modified flag, so earlier rows leave
        // no trace.
        OpenStage(64, 64);
        StageWheelDirection = 0;
        StageEditState.m_bStageModified = 0;
        g_freeMemory = c.free;
        platform::ClearShownMessageBoxes();
        StageEditState.SetFreeMemoryQuery(&FreeMemory);
        AnswerStageOptions(c.typed, c.wheel, c.button);
        const INT_PTR result = RunStageOptions(&appObject_, &WindowManager);
        // Only OK returns IDOK. Cancel and Escape both give 0.
        EXPECT_EQ(result, c.button == kIdEdOk ? IDOK : 0);
        EXPECT_EQ(CurrentStage.m_nUndoDepth, c.depth);
        EXPECT_EQ(static_cast<int>(StageEditState.m_vUndoMask.size()), c.slots);
        EXPECT_EQ(StageEditState.m_bStageModified, c.modified);
        EXPECT_EQ(StageWheelDirection, c.wheelAfter);
        // Comparing against a bool also fails any row that shows the memory box where memoryBox is
        // false.
        EXPECT_EQ(LastBoxText() == "メモリ不足により、「元に戻せる回数」が変更できませんでした！", c.memoryBox);
        StageEditState.SetFreeMemoryQuery(nullptr);
    }
}

TEST_F(StageOptionsTest, DialogShowsTheStageValuesAndTheMenuOpensIt) {
    OpenStage(32, 32);
    CurrentStage.m_nUndoDepth = 4;
    StageWheelDirection = 1;
    MakeWindow();
    std::string shownDepth;
    LRESULT shownWheel = -1;
    std::string caption;
    platform::AddDialogScript([&](HWND h) {
        char text[64] = {};
        GetDlgItemTextA(h, kIdStageOptionUndoDepth, text, sizeof text);
        shownDepth = text;
        shownWheel = SendDlgItemMessageA(h, kIdStageOptionWheel, CB_GETCURSEL, 0, 0);
        GetWindowTextA(h, text, sizeof text);
        caption = platform::Cp932ToUtf8(text);
        platform::UserClick(GetDlgItem(h, kIdEdCancel));
    });
    // The queued script reads the depth, wheel and caption the dialog was filled with, then
    // cancels, so nothing is stored.
    Command(kCmdStageOptions);
    EXPECT_EQ(shownDepth, "4");
    EXPECT_EQ(shownWheel, 1);
    EXPECT_EQ(caption, "ステージオプション");
    // The edit options dialog has only its two buttons.
    std::string editCaption;
    platform::AddDialogScript([&](HWND h) {
        char text[64] = {};
        GetWindowTextA(h, text, sizeof text);
        editCaption = platform::Cp932ToUtf8(text);
        platform::UserClick(GetDlgItem(h, kIdEdOk));
    });
    Command(kCmdEditOptions);
    EXPECT_EQ(editCaption, "エディットオプション");
    // Once the edit options dialog closes, the stage window is enabled again.
    EXPECT_TRUE(IsWindowEnabled(Wnd()));
}

}  // namespace
}  // namespace stage_window_test
