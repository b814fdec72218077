/*
 * Drives the numeric edit controls of FormDialog with scripted user input and checks three stages
 * of each field: the text shown while typing, the text shown once the focus leaves, and the value
 * that OK writes into the record. Every case builds a fresh dialog, so nothing carries over from
 * one case to the next. Run queues the script, which plays the user and ends the modal loop by
 * clicking OK or Cancel. Further tests cover loading the record into the fields, spin buttons
 * stepping inside the range, input method text made of full-width characters, and the decimal
 * count taken from a step.
 */
#include "form_dialog.h"

namespace {

using namespace form;

// Type sends the input one keystroke at a time, so the filter runs after every character. Paste
// hands the whole string to the edit as one user change.
enum class How { Type, Paste };

// Typing or pasting into each kind of numeric field: what the field shows
// while the user types, after the focus leaves it, and what OK stores.
TEST_F(FormTest, NumericFieldsParseFormatAndStore) {
    // Limits come from FormDialog: char -100..100, unsigned char 5..255, short -500..500, int
    // 0..99, double 0..3 with step 0.5. For example, "150" typed into the char field is already
    // held to 100 while typing. A backspace empties the unsigned char field, and leaving it shows
    // the minimum, 5. Double "1.23" stays as typed until the focus leaves, then shows one decimal,
    // as the step 0.5 has, and stores 1.2 without snapping to the step.
    struct Case {
        WORD id;
        How how;
        const char* input;
        const char* whileTyping;
        const char* afterLeaving;
        double stored;
    } cases[] = {
        {kEditChar, How::Type, "-", "-", "0", 0},
        {kEditChar, How::Type, "-5", "-5", "-5", -5},
        {kEditChar, How::Type, "007", "7", "7", 7},
        {kEditChar, How::Type, "150", "100", "100", 100},
        {kEditChar, How::Type, "-0", "-0", "0", 0},
        {kEditChar, How::Type, "1a2", "12", "12", 12},
        {kEditUChar, How::Type, "\b", "", "5", 5},
        {kEditUChar, How::Type, "300", "255", "255", 255},
        {kEditShort, How::Paste, "12.5", "12", "12", 12},
        {kEditShort, How::Paste, "ab-3", "-3", "-3", -3},
        {kEditShort, How::Paste, "99999", "500", "500", 500},
        {kEditInt, How::Type, "42", "42", "42", 42},
        {kEditInt, How::Paste, "123456789012345", "99", "99", 99},
        {kEditDouble, How::Type, "1.23", "1.23", "1.2", 1.2},
        {kEditDouble, How::Type, "5", "3.0", "3.0", 3.0},
        {kEditDouble, How::Paste, "2.5.7", "2.5.7", "2.5", 2.5},
    };
    for (const auto& c : cases) {
        FormDialog dlg;
        INT_PTR r = Run(dlg, [&](HWND h) {
            HWND edit = GetDlgItem(h, c.id);
            platform::UserFocus(edit);
            // Selects the whole field so the input replaces the loaded text instead of joining it.
            SendMessage(edit, EM_SETSEL, 0, -1);
            if (c.how == How::Type)
                platform::UserTypeText(edit, c.input);
            else
                platform::EditChangedByUser(edit, c.input, 0, 0);
            EXPECT_EQ(Text(h, c.id), c.whileTyping) << c.id << " " << c.input;
            Leave(h, c.id);
            EXPECT_EQ(Text(h, c.id), c.afterLeaving) << c.id << " " << c.input;
            Ok(h);
        });
        EXPECT_EQ(r, IDOK);
        // Picks the record field bound to this id, with the double as the fallback. Each type
        // widens to double so one comparison serves every case.
        double stored = c.id == kEditChar    ? dlg.rec.c
                        : c.id == kEditUChar ? dlg.rec.uc
                        : c.id == kEditShort ? dlg.rec.s
                        : c.id == kEditInt   ? dlg.rec.i
                                             : dlg.rec.d;
        EXPECT_DOUBLE_EQ(stored, c.stored) << c.id << " " << c.input;
    }
}

// The loaded record appears as text in each field. A lone "-" typed into the int field gives way
// to the loaded 5 when LoadControls runs again. Cancel leaves rec.s at 300 even though "1" was
// typed over it.
TEST_F(FormTest, LoadingShowsValuesAndCancelKeepsTheRecord) {
    FormDialog dlg;
    dlg.rec.c = -7;
    dlg.rec.uc = 200;
    dlg.rec.s = 300;
    dlg.rec.i = 5;
    dlg.rec.d = 2.5;
    INT_PTR r = Run(dlg, [&](HWND h) {
        EXPECT_EQ(Text(h, kEditChar), "-7");
        EXPECT_EQ(Text(h, kEditUChar), "200");
        EXPECT_EQ(Text(h, kEditShort), "300");
        EXPECT_EQ(Text(h, kEditInt), "5");
        EXPECT_EQ(Text(h, kEditDouble), "2.5");
        // A lone minus sign left by the user gives way to the loaded value.
        TypeOver(h, kEditInt, "-");
        EXPECT_EQ(Text(h, kEditInt), "-");
        dlg.LoadControls();
        EXPECT_EQ(Text(h, kEditInt), "5");
        TypeOver(h, kEditShort, "1");
        platform::UserClick(GetDlgItem(h, kIdEdCancel));
    });
    EXPECT_EQ(r, IDCANCEL);
    EXPECT_EQ(dlg.rec.s, 300);
}

// The int field starts at 98 with maximum 99: up gives 99, a second up is held at 99, and down
// gives 98. The double starts at 1.0 with step 0.5: four ups reach the maximum 3.0 and the fifth
// is held there, always shown with one decimal.
TEST_F(FormTest, SpinStepsByTheStepInsideTheRange) {
    FormDialog dlg;
    dlg.rec.i = 98;
    dlg.rec.d = 1.0;
    Run(dlg, [&](HWND h) {
        struct Click {
            WORD spin, edit;
            bool up;
            const char* shown;
        } clicks[] = {
            {kSpinInt, kEditInt, true, "99"},      {kSpinInt, kEditInt, true, "99"},
            {kSpinInt, kEditInt, false, "98"},     {kSpinDouble, kEditDouble, true, "1.5"},
            {kSpinDouble, kEditDouble, true, "2.0"}, {kSpinDouble, kEditDouble, true, "2.5"},
            {kSpinDouble, kEditDouble, true, "3.0"}, {kSpinDouble, kEditDouble, true, "3.0"},
        };
        for (const auto& c : clicks) {
            platform::UserSpin(GetDlgItem(h, c.spin), c.up);
            EXPECT_EQ(Text(h, c.edit), c.shown) << c.spin;
        }
        // The spin's range is the edit's; its buddy-int style is gone.
        int lo = -1, hi = -1;
        SendDlgItemMessageA(h, kSpinDouble, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lo),
                            reinterpret_cast<LPARAM>(&hi));
        EXPECT_EQ(lo, 0);
        EXPECT_EQ(hi, 3);
        // The template gave the int spin UDS_SETBUDDYINT and the char edit ES_NUMBER; the bound
        // controls have cleared both styles.
        EXPECT_EQ(GetWindowLongA(GetDlgItem(h, kSpinInt), GWL_STYLE) & UDS_SETBUDDYINT, 0);
        EXPECT_EQ(GetWindowLongA(GetDlgItem(h, kEditChar), GWL_STYLE) & ES_NUMBER, 0);
        Ok(h);
    });
    // Spin clicks reach the record through OK: i is back at 98 and d is at the maximum.
    EXPECT_EQ(dlg.rec.i, 98);
    EXPECT_DOUBLE_EQ(dlg.rec.d, 3.0);
    // Each click reached the dialog as UDN_DELTAPOS.
    EXPECT_EQ(dlg.notifies, std::vector<int>(8, static_cast<int>(UDN_DELTAPOS)));
}

// Full-width digits, point and minus arrive as their ASCII forms, and letters are dropped: "１Ａx２"
// becomes "12".
TEST_F(FormTest, InputMethodDigitsArriveAsPlainDigits) {
    FormDialog dlg;
    Run(dlg, [&](HWND h) {
        HWND edit = GetDlgItem(h, kEditInt);
        platform::UserFocus(edit);
        SendMessage(edit, EM_SETSEL, 0, -1);
        platform::UserImeCommit(edit, platform::Utf8ToCp932("１Ａx２"));
        EXPECT_EQ(Text(h, kEditInt), "12");
        SendMessage(GetDlgItem(h, kEditDouble), EM_SETSEL, 0, -1);
        platform::UserImeCommit(GetDlgItem(h, kEditDouble), platform::Utf8ToCp932("０．５"));
        EXPECT_EQ(Text(h, kEditDouble), "0.5");
        SendMessage(GetDlgItem(h, kEditChar), EM_SETSEL, 0, -1);
        platform::UserImeCommit(GetDlgItem(h, kEditChar), platform::Utf8ToCp932("－３"));
        EXPECT_EQ(Text(h, kEditChar), "-3");
        Ok(h);
    });
    EXPECT_EQ(dlg.rec.i, 12);
    EXPECT_DOUBLE_EQ(dlg.rec.d, 0.5);
    EXPECT_EQ(dlg.rec.c, -3);
}

// CountDecimals gives the digits after the point of a step: 0.25 gives 2, 12.5 gives 1, 100 gives
// 0.
TEST(NumericEdit, DecimalsOfTheStep) {
    struct Case {
        double step;
        int decimals;
    } cases[] = {{1, 0}, {0.5, 1}, {0.25, 2}, {12.5, 1}, {0.01, 2}, {100, 0}};
    for (const auto& c : cases) EXPECT_EQ(CountDecimals(c.step), c.decimals) << c.step;
    EXPECT_EQ(cCtrlEditVal<char>::GetTypeCode(), 0);
    EXPECT_EQ(cCtrlEditVal<unsigned char>::GetTypeCode(), 1);
    EXPECT_EQ(cCtrlEditVal<short>::GetTypeCode(), 2);
    EXPECT_EQ(cCtrlEditVal<int>::GetTypeCode(), 4);
    EXPECT_EQ(cCtrlEditVal<double>::GetTypeCode(), 7);
}

}  // namespace
