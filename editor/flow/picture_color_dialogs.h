// "ピクチャーの表示" (kind 32) shows or erases a picture of the database,
// "画面の色を変更" (kind 33) tints the screen and shows a colour sample,
// "背景の変更" (kind 34) shows, hides or toggles a stage background.
#pragma once

#include <string>
#include <vector>

#include "editor/flow/effect_dialogs.h"

constexpr WORD kIdCmdShowPictureDialog = 233;
constexpr WORD kIdCmdChangeScreenColorDialog = 238;
constexpr WORD kIdCmdChangeBackgroundDialog = 240;

namespace picture_ids {
enum : WORD {
    kPicture = 1234, kUseId = 1460, kId = 1461, kIdSpin = 1462, kFollowScreen = 1456, kFront = 1181,
    kDuration = 1233, kTime = 1113, kTimeSpin = 1114, kMomentary = 1239
};
}  // namespace picture_ids

namespace color_ids {
enum : WORD {
    kRed = 1245, kGreen = 1246, kBlue = 1247, kStrength = 1251, kRedValue = 1242, kGreenValue = 1243,
    kBlueValue = 1244, kStrengthValue = 1250, kRestore = 1241, kTime = 1113, kTimeSpin = 1114, kFlash = 1248,
    kFlashCount = 1208, kFlashCountSpin = 1209, kSample = 1249, kBackground = 1259, kBackgroundSpin = 1260,
    kShow = 1261
};
}  // namespace color_ids

// Registers the three templates (once; the dialogs do it).
void RegisterPictureColorTemplates();

class cCmdShowPictureDialog : public cCmdPlacedDialog {
public:
    cCmdShowPictureDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& context,
                          cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag);
    ~cCmdShowPictureDialog() override;
    // Erasing disables the placement; the duration decides the pause box
    // and the time.
    void OnValueChanged() override;
    std::vector<std::string> pictureNames;
};

class cCmdChangeScreenColorDialog : public cCmdParamDialog {
public:
    cCmdChangeScreenColorDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& context,
                                cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag);
    ~cCmdChangeScreenColorDialog() override;
    // "元の色に戻す" disables the colour; "瞬間表示" enables its count.
    void OnValueChanged() override;
    void OnPaint() override;
    // The colour of the three sliders (the strength takes no part).
    void DrawPreview(WORD item);
};

class cCmdChangeBackgroundDialog : public cCmdParamDialog {
public:
    cCmdChangeBackgroundDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& context,
                               cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag);
    ~cCmdChangeBackgroundDialog() override;
};
