// The dialogs that edit one nested record in place: "ソードの位置" and the
// effect page's "アニメ". Only OK writes; cancel and the close box leave the
// record as it was.
#include <new>

#include "db_test_support.h"
#include "editor/database/effect_frame_dialog.h"
#include "editor/database/sword_position_dialog.h"

namespace {

using namespace dbt;

// Clears any scripts left from an earlier run, queues the test's answer as the script run inside
// the modal loop with the dialog's window, then builds the dialog over the caller's record and
// returns what DoModal returns.
template <class Dlg, class Record>
INT_PTR RunDialog(Record& record, std::function<void(HWND)> answer) {
    platform::ClearDialogScripts();
    platform::AddDialogScript(std::move(answer));
    Dlg dlg(Dlg::kTemplateId, nullptr, 1, nullptr, nullptr, 1, &record);
    return dlg.DoModal(0);
}

}  // namespace

TEST(SwordPositionDialog, OkWritesEveryFieldCancelAndCloseWriteNothing) {
    enum Answer { kOk, kCancel, kClose };
    // All three runs make the same edits, so only the way the dialog ends differs between them.
    for (Answer how : {kOk, kCancel, kClose}) {
        cEdSwordPos pos;  // defaults: mirror X on
        std::string shownX, shownDir;
        INT_PTR result = RunDialog<cSwordPositionDialog>(pos, [&](HWND h) {
            shownX = Text(h, cSwordPositionDialog::kOffsetX);
            shownDir = Text(h, cSwordPositionDialog::kDir);
            Type(h, cSwordPositionDialog::kOffsetX, "-12");
            Type(h, cSwordPositionDialog::kOffsetY, "999");  // held to 240
            Type(h, cSwordPositionDialog::kWidth, "48");
            Type(h, cSwordPositionDialog::kHeight, "16");
            Type(h, cSwordPositionDialog::kSrcX, "64");
            Type(h, cSwordPositionDialog::kSrcY, "32");
            Type(h, cSwordPositionDialog::kTime, "3");
            Click(h, cSwordPositionDialog::kFlipY);
            // Chooses item position 2 of the direction combo, which OK stores as m_nDir 2.
            platform::UserSelect(GetDlgItem(h, cSwordPositionDialog::kDir), 2);
            if (how == kOk) Click(h, kIdEdOk);
            if (how == kCancel) Click(h, kIdEdCancel);
            if (how == kClose) SendMessage(h, WM_CLOSE, 0, 0);
        });
        // Read before any typing, so these show the record's defaults: offset X 0 and direction
        // "前".
        EXPECT_EQ(shownX, "0");
        EXPECT_EQ(shownDir, Sjis("前"));
        if (how == kOk) {
            EXPECT_EQ(result, IDOK);
            EXPECT_EQ(pos.m_nOffsetX, -12);
            EXPECT_EQ(pos.m_nOffsetY, 240);
            EXPECT_EQ(pos.m_nWidth, 48);
            EXPECT_EQ(pos.m_nHeight, 16);
            EXPECT_EQ(pos.m_nSrcX, 64);
            EXPECT_EQ(pos.m_nSrcY, 32);
            EXPECT_EQ(pos.m_nTime, 3);
            // m_nFlipX is 1 without any click, so the default survives the OK.
            EXPECT_EQ(pos.m_nFlipX, 1);
            EXPECT_EQ(pos.m_nFlipY, 1);
            EXPECT_EQ(pos.m_nDir, 2);
        } else {
            // Cancel and the close box both return 0, and the record still matches a freshly built
            // default.
            EXPECT_EQ(result, 0) << how;
            cEdSwordPos untouched;
            EXPECT_EQ(pos.m_nOffsetX, untouched.m_nOffsetX);
            EXPECT_EQ(pos.m_nOffsetY, untouched.m_nOffsetY);
            EXPECT_EQ(pos.m_nFlipY, 0);
            EXPECT_EQ(pos.m_nDir, 0);
            EXPECT_EQ(pos.m_nTime, 0);
        }
    }
}

TEST(AnimeFrameDialog, OkHoldsValuesToTheirRangesCancelLeavesTheFrame) {
    struct Case {
        const char* frame;
        const char* time;
        bool ok;
        int storedFrame, storedTime;
    } cases[] = {
        {"7", "12", true, 7, 12},
        {"700", "5000", true, 640, 999},
        {"7", "12", false, 3, 4},
    };
    for (const auto& c : cases) {
        cEdEffectFrame frame;
        frame.m_nCell = 3;
        frame.m_nTime = 4;
        std::string shown;
        INT_PTR result = RunDialog<cAnimeFrameDialog>(frame, [&](HWND h) {
            shown = Text(h, cAnimeFrameDialog::kFrame) + "-" + Text(h, cAnimeFrameDialog::kTime);
            Type(h, cAnimeFrameDialog::kFrame, c.frame);
            Type(h, cAnimeFrameDialog::kTime, c.time);
            Click(h, c.ok ? kIdEdOk : kIdEdCancel);
        });
        // Read before typing, so the dialog shows the record's cell 3 and time 4.
        EXPECT_EQ(shown, "3-4");
        EXPECT_EQ(result, c.ok ? IDOK : 0);
        EXPECT_EQ(frame.m_nCell, c.storedFrame) << c.frame;
        EXPECT_EQ(frame.m_nTime, c.storedTime) << c.time;
    }
}
