/*
 * Tests the form dialog's bound controls through FormTest. Each case fills the dialog's record,
 * and Run opens the dialog with a script that reads what the controls show, plays user input and
 * presses OK or cancel. The record is then checked against what the control should have stored.
 * The cases cover combos over name tables, value tables and offsets, refilling items, numbered
 * name lists, sound preview through a replaceable player, checks, radios, sliders, pictures and
 * length-limited text.
 */
#include "editor/dialogs/numbered_names.h"
#include "form_dialog.h"
#include "game/records/database.h"

namespace {

using namespace form;

// Literals are written in UTF-8, but the controls show and store CP932 text, so the expected
// strings are converted before they are compared.
std::string Sjis(const char* utf8) { return platform::Utf8ToCp932(utf8); }

TEST_F(FormTest, ComboSelectsByValueAndStoresThePositionValue) {
    struct Case {
        char tableValue;
        short vectorValue;
        int selectTable;   // -1: leave
        int selectVector;  // -1: leave
        const char* shownTable;
        const char* shownVector;
        char storedTable;
        // The char combo stores its position as the value. The short combo counts from 1: value 3
        // shows "003 c" at position 2, and choosing position 0 stores 1.
        short storedVector;
    } cases[] = {
        {1, 2, -1, -1, "あり", "002 b", 1, 2},
        {0, 3, 1, 0, "なし", "003 c", 1, 1},
        // A value that no item stands for shows nothing and is kept.
        {5, 9, -1, -1, "", "", 5, 9},
        {5, 0, 0, 2, "", "", 0, 3},
    };
    for (const auto& c : cases) {
        FormDialog dlg;
        dlg.names = {"001 a", "002 b", "003 c"};
        dlg.rec.comboC = c.tableValue;
        dlg.rec.comboS = c.vectorValue;
        Run(dlg, [&](HWND h) {
            EXPECT_EQ(Text(h, kComboTable), Sjis(c.shownTable));
            EXPECT_EQ(Text(h, kComboVector), c.shownVector);
            if (c.selectTable >= 0) platform::UserSelect(GetDlgItem(h, kComboTable), c.selectTable);
            if (c.selectVector >= 0) platform::UserSelect(GetDlgItem(h, kComboVector), c.selectVector);
            Ok(h);
        });
        EXPECT_EQ(dlg.rec.comboC, c.storedTable);
        EXPECT_EQ(dlg.rec.comboS, c.storedVector);
    }
}

// An int field over a table that starts at -1.
TEST_F(FormTest, IntComboCountsFromItsOffset) {
    struct Case {
        int value;
        int select;
        const char* shown;
        int stored;
    } cases[] = {{-1, -1, "なし", -1}, {0, -1, "あり", 0}, {0, 0, "あり", -1}, {7, 1, "", 0}};
    for (const auto& c : cases) {
        FormDialog dlg;
        dlg.rec.comboI = c.value;
        Run(dlg, [&](HWND h) {
            EXPECT_EQ(Text(h, kComboInt), Sjis(c.shown)) << c.value;
            if (c.select >= 0) platform::UserSelect(GetDlgItem(h, kComboInt), c.select);
            Ok(h);
        });
        EXPECT_EQ(dlg.rec.comboI, c.stored) << c.value;
    }
}

// With a value table, each position stands for its table entry.
TEST_F(FormTest, ValueTableMapsPositionsBothWays) {
    const std::vector<int> table = {10, 20};
    struct Case {
        int value;
        int select;
        const char* shown;
        int stored;
    } cases[] = {{20, -1, "あり", 20}, {20, 0, "あり", 10}, {15, -1, "", 15}};
    for (const auto& c : cases) {
        FormDialog dlg;
        dlg.comboI[0].param.values = &table;
        dlg.rec.comboI = c.value;
        Run(dlg, [&](HWND h) {
            EXPECT_EQ(Text(h, kComboInt), Sjis(c.shown)) << c.value;
            if (c.select >= 0) platform::UserSelect(GetDlgItem(h, kComboInt), c.select);
            auto* combo = FindCtrl(dlg.comboI, kComboInt);
            ASSERT_NE(combo, nullptr);
            EXPECT_EQ(combo->PosToData(2), -1);  // past the table
            combo->SetMin(0);                    // refused with a table
            // The offset keeps its earlier -1 because SetMin is refused while a value table is
            // set.
            EXPECT_EQ(combo->offset, -1);
            Ok(h);
        });
        EXPECT_EQ(dlg.rec.comboI, c.stored) << c.value;
    }
}

TEST_F(FormTest, RefillingKeepsTheValueOrFallsBackToTheFirstItem) {
    FormDialog dlg;
    std::vector<std::string> six = {"a", "b", "c", "d", "e", "f"};
    std::vector<std::string> empty;
    Run(dlg, [&](HWND h) {
        auto* combo = FindCtrl(dlg.comboC, kComboTable);
        ASSERT_NE(combo, nullptr);
        struct Step {
            int select;
            const char* const* table;
            const char* shown;
            int selected;
        } steps[] = {{1, kOnOff, "あり", 1}, {5, kOnOff, "なし", 0}};
        for (const auto& s : steps) {
            combo->SetItems(&six);
            SendMessage(combo->hWnd, CB_SETCURSEL, static_cast<WPARAM>(s.select), 0);
            combo->SetItems(s.table);
            EXPECT_EQ(Text(h, kComboTable), Sjis(s.shown));
            EXPECT_EQ(SendMessage(combo->hWnd, CB_GETCURSEL, 0, 0), s.selected);
        }
        combo->SetItems(&empty);
        EXPECT_EQ(SendMessage(combo->hWnd, CB_GETCOUNT, 0, 0), 0);
        // An empty refill leaves no item and no selection rather than selecting position 0.
        EXPECT_EQ(SendMessage(combo->hWnd, CB_GETCURSEL, 0, 0), -1);
        // SetMin raises the field and shows the item for the minimum first.
        std::vector<std::string> three = {"x", "y", "z"};
        dlg.rec.comboC = 0;
        combo->SetItems(&three);
        combo->DataToCtrl();
        combo->SetMin(1);
        EXPECT_EQ(dlg.rec.comboC, 1);
        // SetMin(1) makes position 0 stand for 1, so the raised field shows as the first item and
        // reads back as 1.
        EXPECT_EQ(SendMessage(combo->hWnd, CB_GETCURSEL, 0, 0), 0);
        EXPECT_EQ(combo->GetValue(), 1);
        platform::UserClick(GetDlgItem(h, kIdEdCancel));
    });
}

TEST(NumberedNames, ListsNumberTheirRecords) {
    std::vector<cEdSound> records(4);
    const char* names[] = {"zero", "one", "two", "three"};
    for (int i = 0; i < 4; ++i) records[i].m_strName = names[i];
    std::vector<std::string> out = {"stale"};
    MakeNumberedNames(out, records);
    // Record 0 gets no entry, numbering starts at 001, and the stale entry is dropped. A list with
    // only record 0 therefore comes back empty.
    EXPECT_EQ(out, (std::vector<std::string>{"001 one", "002 two", "003 three"}));
    MakeNumberedNames(out, std::vector<cEdSound>(1));
    EXPECT_TRUE(out.empty());
    MakeNumberedNameList(out, records, "なし", 1, 3, -1);
    // With "なし" the list starts with that item, then uses three-digit numbers that label record 2
    // as 001. The next call has no leading item and numbers every record with two digits from 00.
    EXPECT_EQ(out, (std::vector<std::string>{"なし", "001 two", "002 three"}));
    MakeNumberedNameList(out, records, nullptr, 0, 2, 0);
    EXPECT_EQ(out, (std::vector<std::string>{"00 zero", "01 one", "02 two", "03 three"}));
}

std::vector<std::string> g_played;
int g_playResult = 1;
// Replaces the real sound player. It logs slot, file and start position as "slot:file:start" and
// returns g_playResult, so each case can choose success or failure.
int FakePlayer(HWND, int slot, const char* file, int start) {
    g_played.push_back(std::to_string(slot) + ":" + file + ":" + std::to_string(start));
    return g_playResult;
}

TEST_F(FormTest, PreviewPlaysTheChosenSound) {
    // The test overwrites the global sound table and the player, so it saves the table first and
    // restores both at the end.
    auto savedSounds = Database.m_vSound;
    Database.m_vSound.assign(3, cEdSound{});
    Database.m_vSound[1].m_strFile = "se\\a.wav";
    Database.m_vSound[2].m_strFile = "se\\b.wav";
    SetSoundFilePlayer(&FakePlayer);
    g_played.clear();
    FormDialog dlg;
    dlg.names = {"001 a", "002 b"};
    struct Case {
        short value;
        int playResult;
        int result;
        std::vector<std::string> played;
        std::size_t boxes;
    } cases[] = {
        {0, 1, 0, {}, 0},  // the item before the first sound: offset 1 - 1
        {1, 1, 1, {"0:se\\a.wav:0"}, 0},
        {2, 0, 0, {"0:se\\b.wav:0"}, 1},
    };
    for (const auto& c : cases) {
        FormDialog d;
        d.names = {"none", "001 a", "002 b"};
        // Rebinds the short combo to the three-name list with offset 0, so value v selects item v.
        d.comboS[0].SetParam(kComboVector, &d.rec.comboS, &d.names, 0);
        d.rec.comboS = c.value;
        g_played.clear();
        g_playResult = c.playResult;
        platform::ClearShownMessageBoxes();
        int result = -1;
        Run(d, [&](HWND h) {
            result = PreviewSound(h, d.comboS, kComboVector);
            platform::UserClick(GetDlgItem(h, kIdEdCancel));
        });
        EXPECT_EQ(result, c.result) << c.value;
        EXPECT_EQ(g_played, c.played) << c.value;
        auto boxes = platform::ShownMessageBoxes();
        ASSERT_EQ(boxes.size(), c.boxes);
        if (c.boxes) {
            EXPECT_EQ(boxes[0].text, "読み込み失敗！");
        }
    }
    SetSoundFilePlayer(nullptr);
    Database.m_vSound = savedSounds;
}

TEST_F(FormTest, CheckRadioAndSliderStoreWhatTheUserSet) {
    struct Case {
        unsigned char check;
        int radio;
        int slider;
        bool clickCheck;
        WORD clickRadio;  // 0: none
        int scrollCode;   // -1: none
        unsigned char storedCheck;
        int storedRadio;
        // Radio A stands for 3 and radio B for 7. A page down moves the slider by 10, from 50 to
        // 60, and stops at 200 when started from 195. A line up from 0 stays at 0. Each click on
        // the check flips it.
        int storedSlider;
    } cases[] = {
        {0, 3, 50, true, 0, -1, 1, 3, 50},
        {1, 3, 50, true, kRadioB, TB_PAGEDOWN, 0, 7, 60},
        {1, 7, 195, false, kRadioA, TB_PAGEDOWN, 1, 3, 200},
        {0, 5, 0, false, 0, TB_LINEUP, 0, 5, 0},
    };
    for (const auto& c : cases) {
        FormDialog dlg;
        dlg.rec.check = c.check;
        dlg.rec.radio = c.radio;
        dlg.rec.slider = c.slider;
        Run(dlg, [&](HWND h) {
            EXPECT_EQ(IsDlgButtonChecked(h, kRadioA), c.radio == 3 ? 1u : 0u);
            EXPECT_EQ(IsDlgButtonChecked(h, kRadioB), c.radio == 7 ? 1u : 0u);
            EXPECT_EQ(Text(h, kSliderBuddy), std::to_string(c.slider));
            if (c.clickCheck) platform::UserClick(GetDlgItem(h, kCheck));
            if (c.clickRadio) platform::UserClick(GetDlgItem(h, c.clickRadio));
            if (c.scrollCode >= 0) {
                platform::UserScroll(GetDlgItem(h, kSlider), c.scrollCode, 0);
                EXPECT_EQ(Text(h, kSliderBuddy), std::to_string(c.storedSlider));
            }
            Ok(h);
        });
        EXPECT_EQ(dlg.rec.check, c.storedCheck);
        EXPECT_EQ(dlg.rec.radio, c.storedRadio);
        EXPECT_EQ(dlg.rec.slider, c.storedSlider);
    }
}

// Flags of every width come back as exactly 0 or 1, whatever they held.
TEST_F(FormTest, CheckBoxesOfEveryTypeStoreZeroOrOne) {
    struct Case {
        int intFlag;
        char charFlag;
        bool clickInt, clickChar;
        int storedInt;
        char storedChar;
    } cases[] = {{0, 0, true, true, 1, 1}, {1, 1, true, false, 0, 1}, {5, 3, false, false, 1, 1},
                 {0, 1, false, true, 0, 0}};
    for (const auto& c : cases) {
        FormDialog dlg;
        dlg.rec.checkI = c.intFlag;
        dlg.rec.checkC = c.charFlag;
        Run(dlg, [&](HWND h) {
            if (c.clickInt) platform::UserClick(GetDlgItem(h, kCheckInt));
            if (c.clickChar) platform::UserClick(GetDlgItem(h, kCheckChar));
            Ok(h);
        });
        EXPECT_EQ(dlg.rec.checkI, c.storedInt);
        EXPECT_EQ(dlg.rec.checkC, c.storedChar);
    }
}

TEST_F(FormTest, LoadingASliderShowsItInBothAndCommandsOnce) {
    FormDialog dlg;
    Run(dlg, [&](HWND h) {
        dlg.rec.slider = 120;
        dlg.commands.clear();
        // Loading the field sets the trackbar position and the buddy's text to 120. The dialog
        // sees exactly one command from the slider, with notification code 0.
        dlg.sliders[0].ctrl.DataToCtrl();
        EXPECT_EQ(SendDlgItemMessageA(h, kSlider, TBM_GETPOS, 0, 0), 120);
        EXPECT_EQ(Text(h, kSliderBuddy), "120");
        std::vector<WPARAM> fromSlider;
        for (WPARAM w : dlg.commands)
            if (LOWORD(w) == kSlider) fromSlider.push_back(w);
        EXPECT_EQ(fromSlider, std::vector<WPARAM>{MAKEWPARAM(kSlider, 0)});
        dlg.sliders[0].ctrl.Enable(0);
        // Disabling the slider also disables its buddy edit.
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, kSliderBuddy)));
        Ok(h);
    });
}

TEST_F(FormTest, PictureKeepsOrTakesItsSizeAndPlace) {
    FormDialog dlg;
    Run(dlg, [&](HWND h) {
        SIZE base = platform::DialogBaseUnits();
        struct Case {
            int width, height, x, y;
            RECT expected;  // in the dialog's client area
        } cases[] = {
            {0, 0, -1, -1, RECT{5 * base.cx / 4, 90 * base.cy / 8, 45 * base.cx / 4, 120 * base.cy / 8}},
            {32, 32, 255, 62, RECT{255 * base.cx / 4, 62 * base.cy / 8, 255 * base.cx / 4 + 32, 62 * base.cy / 8 + 32}},
        };
        for (const auto& c : cases) {
            dlg.pictures[0].SetParam(kPicture, c.width, c.height, c.x, c.y);
            dlg.AttachCtrls(dlg.pictures);
            RECT r;
            HWND item = GetDlgItem(h, kPicture);
            GetWindowRect(item, &r);
            POINT tl{r.left, r.top};
            ScreenToClient(h, &tl);
            EXPECT_EQ(tl.x, c.expected.left);
            EXPECT_EQ(tl.y, c.expected.top);
            EXPECT_EQ(r.right - r.left, c.expected.right - c.expected.left);
            EXPECT_EQ(r.bottom - r.top, c.expected.bottom - c.expected.top);
            const cMemDC& image = dlg.pictures[0].ctrl.image;
            EXPECT_EQ(image.Width(), c.expected.right - c.expected.left);
            EXPECT_EQ(image.Height(), c.expected.bottom - c.expected.top);
            EXPECT_EQ(image.Bits(), 32);
            // The control's image matches the control's pixel size, uses 32 bits per pixel and
            // starts white.
            EXPECT_EQ(image.ColourAt(0, 0), 0xFFFFFFu);
        }
        Ok(h);
    });
}

TEST_F(FormTest, TextGetStringReadsAtMostItsLimit) {
    FormDialog dlg;
    Run(dlg, [&](HWND h) {
        struct Case {
            int doubleByte;
            const char* setUtf8;
            const char* readUtf8;
        } cases[] = {
            {1, "あいうえおかきくけこさしす", "あいうえおかきくけこさし"},
            {0, "abcdefghijklmnopqrst", "abcdefghijkl"},
            {1, "abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstuvwx"},
        };
        for (const auto& c : cases) {
            dlg.texts[0].SetParam(kText, &dlg.rec.text, 12, c.doubleByte);
            dlg.AttachCtrls(dlg.texts);
            // Lifts the edit's own length limit so that longer text reaches the control and
            // GetString has something to cut.
            SendMessage(dlg.texts[0].ctrl.hWnd, EM_LIMITTEXT, 0, 0);
            dlg.texts[0].ctrl.busy = 1;  // the edit rules stay out of the way
            SetDlgItemTextA(h, kText, Sjis(c.setUtf8).c_str());
            dlg.texts[0].ctrl.busy = 0;
            std::string read = "old";
            // The read replaces "old" entirely instead of appending to it.
            dlg.texts[0].ctrl.GetString(read);
            EXPECT_EQ(read, Sjis(c.readUtf8)) << c.setUtf8;
        }
        dlg.texts[0].ctrl.SetString("xyz");
        EXPECT_EQ(Text(h, kText), "xyz");
        Ok(h);
    });
    // SetString followed by OK writes the shown text back into the bound field.
    EXPECT_EQ(dlg.rec.text, "xyz");
}

}  // namespace
