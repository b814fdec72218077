// Page "2" of the character data sheet: how the character looks (graphic,
// anime set, Z order, transparency, start and death effects, mark) and its
// states (fixed facing, flight, invincibility, block, enlargement,
// auto-scroll synchronisation, sight), with two previews of the values shown.
#pragma once

#include <string>
#include <vector>

#include "editor/database/record_page.h"
#include "editor/dialogs/ctrl_combo.h"
#include "editor/dialogs/ctrl_edit_val.h"
#include "engine/window/ctrl_picture.h"

class cCharaPage2 : public cRecordPage<cEdChara> {
public:
    static constexpr WORD kDialog = 200;
    static constexpr int kIndex = 1;
    enum : WORD {
        kGraphicNo = 1036, kGraphicNoSpin = 1037, kShift = 1038, kShiftSpin = 1039, kMarkSpin = 1047,
        kFixedFacing = 1059, kPreviewTop = 1060, kScrollSync = 1061, kPreviewSide = 1070, kDeathMode = 1179,
        kStartLoop = 1186, kSource = 1254, kDepth = 1256, kDepthSpin = 1257, kTransparent = 1258, kMarkMode = 1260,
        kInvincible = 1261, kBlock = 1262, kAnimeSet = 1263, kDeathEffect = 1264, kFlying = 1265, kScale = 1266,
        kSight = 1267, kSightRange = 1268, kSightRangeSpin = 1269, kStartEffect = 1270, kInvincibleEffect = 1271,
        kChooseMark = 1445, kChooseGraphic = 1446, kStartMode = 1452, kMarkNo = 11040,
        kGraphicCheck = 1024, kSightCheck = 1041,
    };

    cCharaPage2(WORD dialogId, cWindow* parent, cWindowGroup* group, cRecordSheet<cEdChara>* sheet);
    ~cCharaPage2() override;

    void OnPaint() override;
    void RedrawPreviews();

    CtrlVector<cCtrlCombo<char>> bytes;
    CtrlVector<cCtrlCombo<short>> nameCombos;  // anime set, start and death effect
    CtrlVector<cCtrlEditVal<short>> numbers;  // graphic, shift, mark
    CtrlVector<cCtrlEditVal<char>> smallNumbers;  // Z, sight range
    CtrlVector<cCtrlCheck<char>> checks;
    cCtrlPicture previewTop;
    cCtrlPicture previewSide;

protected:
    void AttachControls() override;
    void OnRecordLoaded() override;

private:
    void FillNameLists();
    void OnGraphicSourceChanged();
    void OnChooseGraphic();
    void OnMarkModeChanged();
    void OnChooseMark();
    void OnSightKindChanged();
    bool ItemEnabled(WORD id) const;
    // The record with the values the controls show, for the previews.
    cEdChara ShownRecord() const;

    std::vector<std::string> animeSetNames_;
    std::vector<std::string> charaEffectNames_;
    // The record had no graphic (0) when it was loaded: 0 stays allowed.
    bool keepNoGraphic_ = false;
    short graphicMax_ = 999;
};

void RegisterCharaPage2Template();
