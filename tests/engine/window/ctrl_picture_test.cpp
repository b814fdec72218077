// A picture item shows its image as frames; frames the window still holds
// are never filled again, and frames of destroyed items serve new ones.
#include <gtest/gtest.h>

#include "engine/window/ctrl_picture.h"
#include "fixtures.h"
#include "platform/win/frame_view.h"
#include "platform/win/user_input.h"

namespace {

using fixtures::TestDialog;

class CtrlPictureTest : public fixtures::MainFixture {
protected:
    // Queues the script to run inside the dialog's modal loop, then clicks Cancel, so DoModal
    // returns once the script's checks are done.
    static void Run(TestDialog& dlg, std::function<void(TestDialog&, HWND)> script) {
        platform::AddDialogScript([&dlg, script](HWND h) {
            script(dlg, h);
            platform::UserClick(GetDlgItem(h, IDCANCEL));
        });
        dlg.DoModal(0);
    }
};

// Frames stay alive through the shared pointers that LatestFrame returns. While red and blue are
// held, the third show must use another frame. Once both are released, later shows may reuse them,
// and each must still come out 4 by 2 with all eight pixels in the new colour.
TEST_F(CtrlPictureTest, HeldFramesKeepTheirPixelsAndLaterShowsAreRight) {
    TestDialog dlg;
    dlg.Setup(fixtures::kDialogId, nullptr, 1, nullptr);
    Run(dlg, [](TestDialog& d, HWND) {
        cCtrlPicture* pic = cCtrlPicture::AttachSurface(&d, fixtures::kName, 4, 2);
        // RGB takes red first, and frame pixels read as 0xRRGGBB, so pure red is 0xFF0000.
        pic->image.Fill(RGB(255, 0, 0));
        pic->Show();
        auto red = platform::LatestFrame(pic->hWnd);
        pic->image.Fill(RGB(0, 0, 255));
        pic->Show();
        auto blue = platform::LatestFrame(pic->hWnd);
        ASSERT_TRUE(red && blue);
        EXPECT_NE(red, blue);
        EXPECT_EQ(red->pixels, std::vector<std::uint32_t>(8, 0xFF0000u));
        EXPECT_EQ(blue->pixels, std::vector<std::uint32_t>(8, 0x0000FFu));
        // Both still held here: a third show must not touch either.
        pic->image.Fill(RGB(0, 255, 0));
        pic->Show();
        EXPECT_EQ(red->pixels, std::vector<std::uint32_t>(8, 0xFF0000u));
        EXPECT_EQ(blue->pixels, std::vector<std::uint32_t>(8, 0x0000FFu));
        EXPECT_EQ(platform::LatestFrame(pic->hWnd)->pixels, std::vector<std::uint32_t>(8, 0x00FF00u));
        red.reset();
        blue.reset();
        for (std::uint32_t c : {0x102030u, 0x405060u, 0x708090u}) {
            // Splits c into its red, green and blue bytes: 0x102030 gives 0x10, 0x20 and 0x30.
            pic->image.Fill(RGB(c >> 16, (c >> 8) & 0xFF, c & 0xFF));
            pic->Show();
            auto f = platform::LatestFrame(pic->hWnd);
            EXPECT_EQ(f->width, 4);
            EXPECT_EQ(f->height, 2);
            EXPECT_EQ(f->pixels, std::vector<std::uint32_t>(8, c));
        }
    });
}

// The 8 by 4 item shows twice and so leaves two frames when its dialog is destroyed. The 3 by 2
// item shown after it must get a frame of exactly 6 pixels, all green, with none of the red left.
TEST_F(CtrlPictureTest, AFrameOfADestroyedItemIsFilledWholeForASmallerOne) {
    {
        TestDialog big;
        big.Setup(fixtures::kDialogId, nullptr, 1, nullptr);
        Run(big, [](TestDialog& d, HWND) {
            cCtrlPicture* pic = cCtrlPicture::AttachSurface(&d, fixtures::kName, 8, 4);
            pic->image.Fill(RGB(255, 0, 0));
            pic->Show();
            pic->Show();
        });
    }
    TestDialog small;
    small.Setup(fixtures::kDialogId, nullptr, 1, nullptr);
    Run(small, [](TestDialog& d, HWND) {
        cCtrlPicture* pic = cCtrlPicture::AttachSurface(&d, fixtures::kName, 3, 2);
        pic->image.Fill(RGB(0, 255, 0));
        pic->Show();
        auto f = platform::LatestFrame(pic->hWnd);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->width, 3);
        EXPECT_EQ(f->height, 2);
        EXPECT_EQ(f->pixels, std::vector<std::uint32_t>(6, 0x00FF00u));
    });
}

}  // namespace
