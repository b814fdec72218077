/*
 * Builds the dialog templates of three commands and runs their dialogs: showing a picture,
 * changing the screen colour and changing the background. Each constructor first registers the
 * templates and attaches itself. It then fills defaults into a new command's parameter slots and
 * binds each control to a slot with its range. OnValueChanged enables and disables controls from
 * the current choices. The colour dialog also paints a sample from its slider positions. Each
 * destructor detaches what its constructor attached.
 */
#include "editor/flow/picture_color_dialogs.h"

#include <mutex>

#include "editor/dialogs/editor_project.h"
#include "editor/dialogs/numbered_names.h"
#include "game/records/action_tables.h"
#include "platform/sys/text.h"
#include "platform/win/common_controls.h"

using namespace cmd_template;

void RegisterPictureColorTemplates() {
    static std::once_flag once;
    // call_once lets all three constructors call this freely; only the first call builds and
    // registers the templates.
    std::call_once(once, [] {
        using namespace picture_ids;
        platform::DialogTemplate picture = Frame(kIdCmdShowPictureDialog, "ピクチャーの表示", 219, 261);
        Items& p = picture.items;
        Decoration(p);
        Combo(p, "ピクチャー", kPicture, 34, 10, 44, 140);
        Check(p, "ピクチャーID", kUseId, 34, 30, 64);
        Number(p, kId, kIdSpin, 100, 28, 30);
        Label(p, "☆同一IDのピクチャーと入替", 144, 26, 72, 20);
        // The shared placement controls go here. The follow, front and duration rows below start
        // lower, at y 140, to leave room for them.
        PlacementItems(p, 48);
        Check(p, "画面に追従する（スクロールしても位置が変わらない）", kFollowScreen, 7, 140, 205);
        Check(p, "キャラより手前に表示", kFront, 7, 154, 100);
        Combo(p, "表示時間", kDuration, 7, 170, 40, 130);
        Label(p, "時間(1/10s)", 7, 192, 44);
        Number(p, kTime, kTimeSpin, 52, 190, 36);
        Check(p, "瞬間表示(1/60s)", kMomentary, 104, 192, 80);
        // This pause box uses the placement id set, because OnValueChanged drives it under that
        // name.
        Check(p, "一時停止", placement_ids::kPause, 7, 210, 60);
        OkCancel(p, picture.cx, 240);
        platform::RegisterDialogTemplate(picture);

        using namespace color_ids;
        platform::DialogTemplate color = Frame(kIdCmdChangeScreenColorDialog, "画面の色を変更", 207, 225);
        Items& c = color.items;
        Decoration(c);
        c.push_back({"BUTTON", "画面の色", kStaticId, BS_GROUPBOX, 7, 30, 110, 100});
        struct Slider {
            const char* label;
            WORD slider, buddy;
            short y;
        } sliders[] = {{"R", kRed, kRedValue, 44}, {"G", kGreen, kGreenValue, 64}, {"B", kBlue, kBlueValue, 84},
                       {"%", kStrength, kStrengthValue, 108}};
        for (const Slider& s : sliders) {
            Label(c, s.label, 14, static_cast<short>(s.y + 2), 10);
            // The trackbar takes no caption; its value appears only in the read-only buddy.
            c.push_back({TRACKBAR_CLASSA, "", s.slider, WS_TABSTOP, 26, s.y, 60, 14});
            ReadOnly(c, s.buddy, 88, s.y, 24);
        }
        c.push_back({"STATIC", "", kSample, SS_BITMAP, 124, 62, 21, 21});
        Check(c, "元の色に戻す", kRestore, 124, 44, 70);
        Label(c, "変更に要する時間(1/10s)", 7, 140, 110);
        Number(c, color_ids::kTime, color_ids::kTimeSpin, 120, 138, 36);
        Check(c, "瞬間表示", kFlash, 7, 158, 50);
        Label(c, "瞬間表示回数", 60, 158, 50);
        Number(c, kFlashCount, kFlashCountSpin, 112, 156, 30);
        Label(c, "※Direct3D使用時または画面が256色(8bit)の環境でのみ有効", 7, 178, 193, 18);
        OkCancel(c, color.cx, 204);
        platform::RegisterDialogTemplate(color);

        // The background template reuses color_ids, which also hold the background number and the
        // show combo.
        platform::DialogTemplate back = Frame(kIdCmdChangeBackgroundDialog, "背景の変更", 165, 71);
        Items& b = back.items;
        Decoration(b);
        Label(b, "背景番号", 34, 14, 36);
        Number(b, kBackground, kBackgroundSpin, 72, 12, 24);
        Label(b, "を", 110, 14, 10);
        Combo(b, kShow, 34, 30, 110);
        OkCancel(b, back.cx, 50);
        platform::RegisterDialogTemplate(back);
    });
}

// "ピクチャーの表示".

cCmdShowPictureDialog::cCmdShowPictureDialog(WORD dialogId, cDialog* parent, int dialogKind,
                                             const CmdEditContext& ctx, cWindowGroup* group, cCtrl* ownerCtrl,
                                             int centerFlag)
    : cCmdPlacedDialog(dialogId, parent, dialogKind, ctx, group, ownerCtrl, centerFlag) {
    using namespace picture_ids;
    RegisterPictureColorTemplates();
    DialogClass<cCmdShowPictureDialog>::Attach(this);
    // Only a new command gets these values; an edited command keeps its stored parameters.
    if (context.isNew) {
        NewCommandTiming();
        // Slot 0, the picture combo, starts at 1, away from choice 0, which OnValueChanged treats
        // as erasing. The time in slot 9 starts at 10. The ID, use-ID, follow and momentary slots
        // start cleared.
        for (auto [k, v] : {std::pair{0, 1}, {12, 0}, {13, 0}, {6, 1}, {7, 100}, {9, 10}, {14, 0}, {11, 0}})
            *ParamAt(static_cast<std::size_t>(k)) = v;
    }
    // Static, so the erase caption is converted to CP932 only once and then reused by every
    // dialog.
    static const std::string erase = platform::Utf8ToCp932("ピクチャーの消去(ID非設定なら全消去)");
    MakeNumberedNameList(pictureNames, Database.m_vPicture, erase.c_str(), 0, 3, 0);
    // Capacity is reserved before the pushes here and inside BindPlacement, so the vectors grow
    // without reallocating while controls are added one by one.
    edits.reserve(7);
    checks.reserve(5);
    combos.reserve(4);
    edits.push_back({});
    edits.back().SetParam(kId, ParamAt(13), 0, 999, kIdSpin, 1);
    // These are the parameter slots handed to the shared placement controls, in the order
    // BindPlacement expects.
    BindPlacement(1, 2, 3, 4, 5, 7, 10, 15);
    edits.push_back({});
    // The display time accepts 1 to 9999, so it can never be saved as zero through this edit.
    edits.back().SetParam(kTime, ParamAt(9), 1, 9999, kTimeSpin, 1);
    for (auto [id, k] : {std::pair{kUseId, 12}, {kFront, 6}, {kFollowScreen, 11}, {kMomentary, 14}}) {
        checks.push_back({});
        checks.back().SetParam(id, ParamAt(static_cast<std::size_t>(k)));
    }
    combos.push_back({});
    combos.back().SetParam(kPicture, ParamAt(0), &pictureNames, 0);
    combos.push_back({});
    combos.back().SetParam(kDuration, ParamAt(8), Names(MessageDurationNames), 0);
}

cCmdShowPictureDialog::~cCmdShowPictureDialog() { DialogClass<cCmdShowPictureDialog>::Detach(this); }

void cCmdShowPictureDialog::OnValueChanged() {
    using namespace picture_ids;
    using namespace placement_ids;
    // Picture choice 0 disables the whole placement, duration and timing block, including the
    // pause box.
    if (ComboValue(kPicture) == 0) {
        EnableItems({kPosition, kUnit, kDuration, kX, kY, kOffsetX, kOffsetY, kScale, kTime, kFront, kFollowScreen,
                     kMomentary, kPause},
                    0);
    } else {
        EnableItems({kPosition, kDuration, kOffsetX, kOffsetY, kScale, kFront}, 1);
        // Only the offsets, scale and front box are enabled directly; EnableCoordinates settles
        // the position-dependent controls.
        EnableCoordinates();
        switch (ComboValue(kDuration)) {
            // Duration 0 forces the pause box on and locks it; duration 1 forces it off and leaves
            // only the follow box editable.
            case 0:
                EnableItems({kFollowScreen, kTime, kMomentary, kPause}, 0);
                SetChecked(kPause, 1);
                break;
            case 1:
                EnableItem(kFollowScreen, 1);
                EnableItems({kTime, kMomentary, kPause}, 0);
                SetChecked(kPause, 0);
                break;
            case 2:
                EnableItems({kFollowScreen, kMomentary, kPause}, 1);
                // With momentary display checked, the time is forced to 1 and locked. Unchecking
                // it frees the edit but keeps the 1.
                if (Checked(kMomentary)) {
                    static_cast<cCtrlEditVal<int>*>(Item(kTime))->SetValue(1);
                    EnableItem(kTime, 0);
                } else {
                    EnableItem(kTime, 1);
                }
                break;
            default:
                break;
        }
    }
    // This runs after every branch, so the ID edit follows its check box even when the erase
    // choice is selected.
    EnableItem(kId, Checked(kUseId));
}

// "画面の色を変更".

cCmdChangeScreenColorDialog::cCmdChangeScreenColorDialog(WORD dialogId, cDialog* parent, int dialogKind,
                                                         const CmdEditContext& ctx, cWindowGroup* group,
                                                         cCtrl* ownerCtrl, int centerFlag)
    : cCmdParamDialog(dialogId, parent, dialogKind, ctx, group, ownerCtrl, centerFlag) {
    using namespace color_ids;
    RegisterPictureColorTemplates();
    DialogClass<cCmdChangeScreenColorDialog>::Attach(this);
    if (context.isNew) {
        *ParamAt(3) = 50;
        NewCommandTiming();
    }
    SizeCtrls(edits, 2);
    // Unlike the picture time, this change time accepts 0.
    edits[0].SetParam(kTime, ParamAt(5), 0, 999, kTimeSpin, 1);
    edits[1].SetParam(kFlashCount, ParamAt(7), 1, 99, kFlashCountSpin, 1);
    SizeCtrls(checks, 2);
    checks[0].SetParam(kRestore, ParamAt(4));
    checks[1].SetParam(kFlash, ParamAt(6));
    SizeCtrls(sliders, 4);
    sliders[0].SetParam(kRed, ParamAt(0), 0, 255, 30, 1, kRedValue);
    sliders[1].SetParam(kGreen, ParamAt(1), 0, 255, 30, 1, kGreenValue);
    sliders[2].SetParam(kBlue, ParamAt(2), 0, 255, 30, 1, kBlueValue);
    sliders[3].SetParam(kStrength, ParamAt(3), 0, 100, 10, 1, kStrengthValue);
    SizeCtrls(pictures, 1);
    pictures[0].SetParam(kSample, 32, 32, 124, 62);
}

cCmdChangeScreenColorDialog::~cCmdChangeScreenColorDialog() {
    DialogClass<cCmdChangeScreenColorDialog>::Detach(this);
}

void cCmdChangeScreenColorDialog::OnValueChanged() {
    using namespace color_ids;
    // Restoring the original colour locks the colour controls and unchecks flashing. The last line
    // then also disables the flash count.
    if (Checked(kRestore)) {
        EnableItems({kRed, kGreen, kBlue, kStrength, kFlash, kFlashCount}, 0);
        SetChecked(kFlash, 0);
    } else {
        EnableItems({kRed, kGreen, kBlue, kStrength, kFlash, kFlashCount}, 1);
    }
    // The flash count is editable only while flashing is checked.
    EnableItem(kFlashCount, Checked(kFlash));
}

void cCmdChangeScreenColorDialog::OnPaint() { DrawPreview(color_ids::kSample); }

void cCmdChangeScreenColorDialog::DrawPreview(WORD item) {
    // Painting can arrive before the controls are ready or the sample bitmap exists; in that case
    // nothing is drawn.
    if (!ready) return;
    auto* picture = static_cast<cCtrlPicture*>(Item(item));
    // Reads the live slider positions, not the parameter slots, so the sample follows a drag
    // before any value is stored.
    if (!picture || !picture->hWnd || !picture->image.Valid()) return;
    picture->image.Fill(0);
    // A GDI colour: red in the low byte.
    COLORREF colour = static_cast<COLORREF>(sliders[0].ctrl.GetPos() + 256 * sliders[1].ctrl.GetPos() +
                                            65536 * sliders[2].ctrl.GetPos());
    // For example, R 255, G 128 and B 0 give 255 + 32768 = 33023. The sample is filled with that
    // colour and shown.
    picture->image.Fill(colour);
    picture->Show();
}

// "背景の変更".

cCmdChangeBackgroundDialog::cCmdChangeBackgroundDialog(WORD dialogId, cDialog* parent, int dialogKind,
                                                       const CmdEditContext& ctx, cWindowGroup* group,
                                                       cCtrl* ownerCtrl, int centerFlag)
    : cCmdParamDialog(dialogId, parent, dialogKind, ctx, group, ownerCtrl, centerFlag) {
    using namespace color_ids;
    RegisterPictureColorTemplates();
    DialogClass<cCmdChangeBackgroundDialog>::Attach(this);
    if (context.isNew) {
        NewCommandTiming();
        *ParamAt(0) = 1;
    }
    SizeCtrls(edits, 1);
    // New commands start at background 1; the edit accepts 1 to 8.
    edits[0].SetParam(kBackground, ParamAt(0), 1, 8, kBackgroundSpin, 1);
    SizeCtrls(combos, 1);
    combos[0].SetParam(kShow, ParamAt(1), Names(ShowNames), 0);
}

cCmdChangeBackgroundDialog::~cCmdChangeBackgroundDialog() { DialogClass<cCmdChangeBackgroundDialog>::Detach(this); }
