#include <cstdlib>

#include "engine/window/window_system.h"
#include "form_dialog.h"
#include "platform/win/qt/qt_window_system.h"

namespace {

using namespace form;

// The real back end on Qt's offscreen platform: the user's keys, input-method
// text, spin clicks, slider moves and clicks reach the bound controls through
// the widgets, and the picture item shows its image.
TEST_F(FormTest, QtWidgetsDriveTheBoundControls) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ASSERT_EQ(engine::StartWindowSystem(&platform::qt::WindowSystem(), 0, nullptr), 1);
    RegisterFormTemplate();
    platform::ClearDialogScripts();
    FormDialog dlg;
    dlg.names = {"001 a", "002 b", "003 c"};
    dlg.rec.i = 5;
    dlg.rec.d = 1.0;
    dlg.rec.slider = 20;
    dlg.rec.comboS = 1;
    std::uint32_t pictureCentre = 0;
    platform::AddDialogScript([&](HWND h) {
        HWND edit = GetDlgItem(h, kEditInt);
        platform::UserFocus(edit);
        SendMessage(edit, EM_SETSEL, 0, -1);
        platform::UserTypeText(edit, "4x2.");  // the letter and the point are refused
        EXPECT_EQ(Text(h, kEditInt), "42");
        platform::UserSpin(GetDlgItem(h, kSpinInt), true);
        EXPECT_EQ(Text(h, kEditInt), "43");
        HWND real = GetDlgItem(h, kEditDouble);
        platform::UserFocus(real);
        SendMessage(real, EM_SETSEL, 0, -1);
        platform::UserImeCommit(real, platform::Utf8ToCp932("２．５"));
        EXPECT_EQ(Text(h, kEditDouble), "2.5");
        platform::UserSpin(GetDlgItem(h, kSpinDouble), false);
        EXPECT_EQ(Text(h, kEditDouble), "2.0");
        platform::UserScroll(GetDlgItem(h, kSlider), TB_PAGEDOWN, 0);
        EXPECT_EQ(Text(h, kSliderBuddy), "30");
        platform::UserClick(GetDlgItem(h, kCheck));
        platform::UserClick(GetDlgItem(h, kRadioB));
        platform::UserSelect(GetDlgItem(h, kComboVector), 2);
        cCtrlPicture& picture = dlg.pictures[0].ctrl;
        picture.image.Fill(RGB(255, 0, 0));
        picture.Show();
        pictureCentre = platform::qt::PixelAt(picture.hWnd, picture.image.Width() / 2, picture.image.Height() / 2);
        platform::UserClick(GetDlgItem(h, kIdEdOk));
    });
    EXPECT_EQ(dlg.DoModal(0), IDOK);
    EXPECT_EQ(dlg.rec.i, 43);
    EXPECT_DOUBLE_EQ(dlg.rec.d, 2.0);
    EXPECT_EQ(dlg.rec.slider, 30);
    EXPECT_EQ(dlg.rec.check, 1);
    EXPECT_EQ(dlg.rec.radio, 7);
    EXPECT_EQ(dlg.rec.comboS, 3);
    EXPECT_EQ(pictureCentre, 0xFF0000u);

    // Text goes line by line, each line 20 pixels below the one before, in
    // the toolkit's font: a filled square ("■") is inked in its middle.
    cMemDC dc;
    ASSERT_EQ(dc.Create(40, 40, 32, 0), 1);
    dc.Text(0, 0, "\n\x81\xA1", RGB(0, 0, 255), TRANSPARENT);
    int inkFirst = 0, inkSecond = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (dc.ColourAt(x, y) == 0x0000FFu) ++(y < 20 ? inkFirst : inkSecond);
    EXPECT_EQ(inkFirst, 0);
    EXPECT_GT(inkSecond, 20);
    EXPECT_EQ(dc.ColourAt(39, 39), 0xFFFFFFu);
    UnhookKeyboard();
    engine::StopWindowSystem();
}

}  // namespace
