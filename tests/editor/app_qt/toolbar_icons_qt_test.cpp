// Tool bar buttons with images of the program's own bitmap on the real window
// system (Qt, off screen), as the palette windows make theirs each time a
// stage is opened: each button shows its 16 columns of the bitmap, and a
// change of the buttons' states leaves their icons as they were made.
#define QT_NO_KEYWORDS
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QToolButton>
#include <QWidget>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "engine/window/window_system.h"
#include "platform/win/qt/qt_internal.h"
#include "platform/win/qt/qt_window_system.h"
#include "platform/win/toolbar.h"
#include "platform/win/window_core.h"
#include "support/temp_dir.h"

namespace {

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A 24-bit bitmap 32 x 16: the left half red, the right half blue but its
// top row green.
void WriteStrip(const char* path) {
    const int w = 32, h = 16, row = w * 3;
    std::vector<std::uint8_t> b = {'B', 'M'};
    Put32(b, 54 + row * h);
    Put32(b, 0);
    Put32(b, 54);
    Put32(b, 40);
    Put32(b, w);
    Put32(b, h);
    b.push_back(1);
    b.push_back(0);
    b.push_back(24);
    b.push_back(0);
    for (int i = 0; i < 6; ++i) Put32(b, 0);
    for (int y = h - 1; y >= 0; --y)  // bottom row first
        for (int x = 0; x < w; ++x) {
            // Blue, green, red.
            if (x < 16) {
                b.insert(b.end(), {0x00, 0x00, 0xFF});
            } else if (y == 0) {
                b.insert(b.end(), {0x00, 0xFF, 0x00});
            } else {
                b.insert(b.end(), {0xFF, 0x00, 0x00});
            }
        }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                               static_cast<std::streamsize>(b.size()));
}

LRESULT Plain(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

class ToolbarIconsQt : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ASSERT_EQ(engine::StartWindowSystem(&platform::qt::WindowSystem(), 0, nullptr), 1);
        WNDCLASSEXA wc;
        wc.lpfnWndProc = &Plain;
        wc.lpszClassName = "IconsOwner";
        RegisterClassExA(&wc);
        owner_ = CreateWindowExA(0, "IconsOwner", "o", WS_POPUP | WS_VISIBLE, 0, 0, 200, 60, nullptr, nullptr, nullptr,
                                 nullptr);
    }
    void TearDown() override {
        DestroyWindow(owner_);
        UnregisterClassA("IconsOwner", nullptr);
        engine::StopWindowSystem();
    }

    // The colour (0xRRGGBB) of a button's icon at a point, at its 16 x 16 size.
    static std::uint32_t IconPixel(QToolButton* b, int x, int y) {
        const QImage image = b->icon().pixmap(16, 16).toImage();
        return image.pixel(x, y) & 0xFFFFFF;
    }

    testing_support::TempDir dir_;
    HWND owner_ = nullptr;
};

TEST_F(ToolbarIconsQt, ButtonsShowTheirColumnsAndKeepTheirIconsAcrossStateChanges) {
    WriteStrip("strip.bmp");
    auto bitmap = static_cast<HBITMAP>(LoadImageA(nullptr, "strip.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(bitmap, nullptr);
    HWND bar = CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 22, owner_, nullptr,
                               nullptr, nullptr);
    TBADDBITMAP own{nullptr, reinterpret_cast<UINT_PTR>(bitmap)};
    ASSERT_EQ(SendMessage(bar, TB_ADDBITMAP, 2, reinterpret_cast<LPARAM>(&own)), 0);
    TBBUTTON buttons[2];
    buttons[0] = {0, 300, TBSTATE_ENABLED, TBSTYLE_CHECK, 0, 0};
    buttons[1] = {1, 301, TBSTATE_ENABLED, TBSTYLE_CHECK, 0, 0};
    ASSERT_TRUE(SendMessage(bar, TB_ADDBUTTONSA, 2, reinterpret_cast<LPARAM>(buttons)));
    const QList<QToolButton*> shown = platform::qt::WidgetOf(bar)->findChildren<QToolButton*>();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(IconPixel(shown[0], 0, 0), 0xFF0000u);
    EXPECT_EQ(IconPixel(shown[0], 15, 15), 0xFF0000u);
    EXPECT_EQ(IconPixel(shown[1], 0, 0), 0x00FF00u);
    EXPECT_EQ(IconPixel(shown[1], 15, 0), 0x00FF00u);
    EXPECT_EQ(IconPixel(shown[1], 15, 1), 0x0000FFu);
    EXPECT_EQ(IconPixel(shown[1], 0, 15), 0x0000FFu);

    const qint64 first = shown[0]->icon().cacheKey(), second = shown[1]->icon().cacheKey();
    SendMessage(bar, TB_CHECKBUTTON, 300, TRUE);
    SendMessage(bar, TB_CHECKBUTTON, 301, TRUE);
    EXPECT_TRUE(shown[0]->isChecked());
    EXPECT_TRUE(shown[1]->isChecked());
    EXPECT_EQ(shown[0]->icon().cacheKey(), first);
    EXPECT_EQ(shown[1]->icon().cacheKey(), second);
    DestroyWindow(bar);
}

}  // namespace
