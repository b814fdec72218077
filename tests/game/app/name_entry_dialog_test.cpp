/*
 * Drives the name-entry dialog through RunNameEntry, with scripts queued by AddDialogScript that
 * read the open dialog's controls and press OK as a user would. The fixture forces Japanese text
 * and window mode 0 for each test and puts both settings back afterwards. It clears queued scripts
 * on both sides so none carries into another test. The tests check the shown and stored name, the
 * three-character limit, the label's language, and where the dialog and cursor are placed.
 */
#include "game/app/name_entry_dialog.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/render/renderer.h"
#include "game/app/empty_scene.h"
#include "game/state/option_data.h"
#include "game/state/request_services.h"
#include "game/state/scene_manager.h"
#include "game/state/ini_data.h"
#include "platform/input/keyboard_state.h"
#include "platform/sys/text.h"
#include "platform/win/dialog.h"
#include "platform/win/user_input.h"
#include "platform/win/window_core.h"

namespace {

class NameEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        english_ = IniData.English;
        windowMode_ = DDSet.nWindowMode;
        IniData.English = 0;
        DDSet.nWindowMode = 0;
        platform::ClearDialogScripts();
    }
    void TearDown() override {
        platform::ClearDialogScripts();
        IniData.English = english_;
        DDSet.nWindowMode = windowMode_;
    }
    // Runs one dialog with script. opened_ turns true only once the dialog has opened and reached
    // the script, so a test can tell a dialog that never showed from an empty result.
    void Run(std::string* name, std::function<void(HWND)> script) {
        opened_ = false;
        platform::AddDialogScript([this, script](HWND d) {
            opened_ = true;
            script(d);
        });
        RunNameEntry(nullptr, name);
        // Cleared after the run so a script the dialog never used cannot act on a later dialog.
        platform::ClearDialogScripts();
    }
    static std::string Text(HWND d, int id) {
        // Zeroed so a failed read gives an empty string; longer text is cut to 255 characters.
        char buffer[256] = {};
        GetDlgItemTextA(d, id, buffer, sizeof buffer);
        return buffer;
    }
    int english_ = 0;
    int windowMode_ = 0;
    bool opened_ = false;
};

}  // namespace

TEST_F(NameEntryTest, TheOldNameIsSelectedAndConfirmingKeepsIt) {
    std::string name = "ABC";
    std::string shown;
    Run(&name, [&](HWND d) {
        shown = Text(d, kNameEntryEdit);
        platform::UserClick(GetDlgItem(d, kNameEntryOk));
    });
    EXPECT_TRUE(opened_);
    EXPECT_EQ(shown, "ABC");
    EXPECT_EQ(name, "ABC");
}

TEST_F(NameEntryTest, TypingReplacesTheNameAndKeepsThreeCharacters) {
    std::string name = "OLD";
    Run(&name, [](HWND d) {
        platform::UserTypeText(GetDlgItem(d, kNameEntryEdit), "WXYZ");
        platform::UserClick(GetDlgItem(d, kNameEntryOk));
    });
    // Four letters typed leave only the first three, WXY.
    EXPECT_EQ(name, "WXY");
}

TEST_F(NameEntryTest, PlacedOverTheGameScreenWithTheLabelInTheGameLanguage) {
    struct Case {
        int english;
        const char* label;
    } cases[] = {{0, "登録名(3文字まで)"}, {1, "     Name"}};
    for (const Case& c : cases) {
        IniData.English = c.english;
        std::string name;
        std::string label, ok;
        RECT rect{};
        POINT cursor{};
        Run(&name, [&](HWND d) {
            // The label comes back in code page 932 and is turned into UTF-8 so it can be compared
            // with the literal.
            label = platform::Cp932ToUtf8(Text(d, kNameEntryLabel));
            ok = Text(d, kNameEntryOk);
            GetWindowRect(d, &rect);
            GetCursorPos(&cursor);
            platform::UserClick(GetDlgItem(d, kNameEntryOk));
        });
        EXPECT_EQ(label, c.label);
        EXPECT_EQ(ok, "OK");
        // These are the expected values under the window mode 0 that SetUp sets: the dialog's
        // corner at 240, 220 and the cursor at 320, 285.
        EXPECT_EQ(rect.left, 240);
        EXPECT_EQ(rect.top, 220);
        EXPECT_EQ(cursor.x, 320);
        EXPECT_EQ(cursor.y, 285);
    }
}

TEST_F(NameEntryTest, WithoutABoundNameNothingIsWritten) {
    const std::string before = OptionData.m_strRankName;
    std::string typed;
    Run(nullptr, [&](HWND d) {
        platform::UserTypeText(GetDlgItem(d, kNameEntryEdit), "AB");
        typed = Text(d, kNameEntryEdit);
        platform::UserClick(GetDlgItem(d, kNameEntryOk));
    });
    EXPECT_TRUE(opened_);
    EXPECT_EQ(typed, "AB");
    // With no string bound, the typed text still shows in the edit box, but the stored ranking
    // name is left untouched.
    EXPECT_EQ(OptionData.m_strRankName, before);
}

// The game's name entry stores the name typed as the option screen's fixed
// ranking name.
TEST_F(NameEntryTest, TheGameStoresTheNameOfTheOptionScreen) {
    const RequestServices savedServices = game::Services();
    const std::string savedName = OptionData.m_strRankName;
    const int savedMode = SceneManager.gameMode;
    InstallGameScenes();
    SceneManager.gameMode = 5;
    OptionData.m_strRankName = "aaa";
    platform::AddDialogScript([](HWND d) {
        platform::UserTypeText(GetDlgItem(d, kNameEntryEdit), "KEY");
        platform::UserClick(GetDlgItem(d, kNameEntryOk));
    });
    ASSERT_TRUE(game::Services().nameEntry);
    game::Services().nameEntry();
    // Copied before the globals are restored, so the check reads the value the dialog wrote.
    const std::string stored = OptionData.m_strRankName;
    game::SetSceneFactory(nullptr);
    game::Services() = savedServices;
    OptionData.m_strRankName = savedName;
    SceneManager.gameMode = savedMode;
    EXPECT_EQ(stored, "KEY");
}
