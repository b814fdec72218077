// Every dialog and sheet-page template of the editor laid out by the Qt back
// end with the fonts the programs ship: each control's text fits its
// control in the font the control really uses, and no two controls overlap
// on the screen where the template keeps them apart (group boxes, and
// controls the template itself places over each other, excepted).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/app/editor_templates.h"
#include "editor/database/anime_pattern_dialog.h"
#include "editor/flow/shot_dialog.h"
#include "engine/window/window_system.h"
#include "platform/sys/text.h"
#include "platform/win/dialog.h"
#include "engine/window/hook.h"
#include "platform/win/qt/qt_window_system.h"

namespace {

INT_PTR PlainProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG ? TRUE : FALSE; }

struct Box {
    int left, top, right, bottom;
};

bool Overlap(const Box& a, const Box& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool IsGroupBox(const platform::DialogItem& item) {
    return (item.className == "BUTTON" || item.className == "Button") && (item.style & 0xF) == BS_GROUPBOX;
}

// Where the template puts an item; a combo box's height counts its list,
// the box shown is one line.
Box TemplateBox(const platform::DialogItem& item) {
    int cy = item.cy;
    if (item.className == "COMBOBOX" && cy > 14) cy = 14;
    return {item.x, item.y, item.x + item.cx, item.y + cy};
}

Box ScreenBox(HWND control) {
    const POINT at = platform::qt::WidgetPos(control);
    const SIZE size = platform::qt::WidgetSize(control);
    return {at.x, at.y, at.x + size.cx, at.y + size.cy};
}

std::string Name(const platform::DialogItem& item) {
    std::string text = item.text;
    for (char& c : text)
        if (c == '\n') c = ' ';
    return std::to_string(item.id == 0xFFFF ? -1 : item.id) + " " + item.className + " \"" + text + "\"";
}

// The faults of one template as the back end lays it out, each naming the
// template and the control.
std::vector<std::string> LayoutFaults(const platform::DialogTemplate& source) {
    std::vector<std::string> faults;
    const std::string where = "template " + std::to_string(source.id) + " \"" + source.caption + "\": ";
    platform::DialogTemplate t = source;
    // Pages and dialogs alike as hidden top-level dialogs.
    t.style = (t.style & ~(WS_CHILD | WS_VISIBLE)) | WS_POPUP | WS_CAPTION;
    HWND dlg = CreateDialogIndirectParamA(nullptr, &t, nullptr, &PlainProc, 0);
    if (!dlg) return {where + "not made"};
    const std::vector<HWND> children = dlg->children;
    if (children.size() != t.items.size()) {
        DestroyWindow(dlg);
        return {where + "made " + std::to_string(children.size()) + " of " + std::to_string(t.items.size()) +
                " controls"};
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
        const platform::qt::TextRoom room = platform::qt::TextRoomOf(children[i]);
        if (room.hasText && (room.textWidth > room.roomWidth || room.textHeight > room.roomHeight))
            faults.push_back(where + Name(t.items[i]) + " needs " + std::to_string(room.textWidth) + "x" +
                             std::to_string(room.textHeight) + " px, has " + std::to_string(room.roomWidth) + "x" +
                             std::to_string(room.roomHeight));
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
        for (std::size_t j = i + 1; j < children.size(); ++j) {
            const auto &a = t.items[i], &b = t.items[j];
            if (a.cx == 0 || b.cx == 0 || IsGroupBox(a) || IsGroupBox(b)) continue;
            if (Overlap(TemplateBox(a), TemplateBox(b))) continue;
            if (Overlap(ScreenBox(children[i]), ScreenBox(children[j])))
                faults.push_back(where + Name(a) + " overlaps " + Name(b));
        }
    }
    DestroyWindow(dlg);
    return faults;
}

class TemplateLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        ASSERT_EQ(engine::StartWindowSystem(&platform::qt::WindowSystem(), 0, nullptr), 1);
    }
    void TearDown() override {
        UnhookKeyboard();
        engine::StopWindowSystem();
    }
};

// The check itself: a check box too narrow for its text and a label whose
// broken lines do not fit its height are named; the same texts with room
// are not.
TEST_F(TemplateLayoutTest, NamesTextsTheirControlsCut) {
    platform::DialogTemplate t;
    t.id = 7301;
    t.caption = "試験";
    t.cx = 200;
    t.cy = 80;
    t.items = {
        {"BUTTON", "ブロックキャラを貫通", 11, WS_TABSTOP | BS_AUTOCHECKBOX, 7, 7, 30, 10},
        {"BUTTON", "ブロックキャラを貫通", 12, WS_TABSTOP | BS_AUTOCHECKBOX, 7, 20, 150, 10},
        {"STATIC", "ステージクリアの後で次のステージへ", 13, SS_LEFT, 7, 34, 40, 8},
        {"STATIC", "ステージクリアの後で次のステージへ", 14, SS_LEFT, 7, 46, 180, 8},
    };
    const std::vector<std::string> faults = LayoutFaults(t);
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_EQ(faults[0].rfind("template 7301 \"試験\": 11 BUTTON \"ブロックキャラを貫通\" needs ", 0), 0u) << faults[0];
    EXPECT_EQ(faults[1].rfind("template 7301 \"試験\": 13 STATIC \"ステージクリアの後で次のステージへ\" needs ", 0), 0u)
        << faults[1];
}

TEST_F(TemplateLayoutTest, EveryEditorTemplateFitsItsTextsAndKeepsItsControlsApart) {
    RegisterEditorTemplates();
    const std::vector<WORD> ids = platform::DialogTemplateIds();
    ASSERT_NE(std::find(ids.begin(), ids.end(), kIdCmdShotDialog), ids.end());
    ASSERT_NE(std::find(ids.begin(), ids.end(), kIdAnimePatternDialog), ids.end());
    std::vector<std::string> faults;
    for (WORD id : ids) {
        const platform::DialogTemplate* t = platform::FindDialogTemplate(id);
        ASSERT_NE(t, nullptr);
        for (std::string& f : LayoutFaults(*t)) faults.push_back(std::move(f));
    }
    std::string all;
    for (const std::string& f : faults) all += f + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults in " << ids.size() << " templates:\n" << all;
}

}  // namespace
