// "エフェクトの実行" (kind 29) places an effect on the screen or the stage;
// "キャラエフェクトの実行" (kind 30) and "画面エフェクトの実行" (kind 31) start
// an entry of those tables. The placement part is shared with
// "ピクチャーの表示".
#pragma once

#include <string>
#include <vector>

#include "editor/flow/command_param_dialog.h"
#include "editor/flow/command_template_items.h"

constexpr WORD kIdCmdRunEffectDialog = 234;
constexpr WORD kIdCmdRunCharaEffectDialog = 213;
constexpr WORD kIdCmdRunScrEffectDialog = 231;

namespace placement_ids {
enum : WORD {
    kPosition = 1232, kUnit = 1499, kX = 1206, kXSpin = 1207, kY = 1210, kYSpin = 1211, kOffsetX = 1040,
    kOffsetXSpin = 1045, kOffsetY = 1048, kOffsetYSpin = 1049, kScale = 1208, kScaleSpin = 1209, kPause = 1231
};
}  // namespace placement_ids

namespace effect_ids {
enum : WORD { kEffect = 1230, kCharaEffect = 1264, kScrEffect = 1235, kRunType = 1178, kLoop = 1168 };
}  // namespace effect_ids

// Registers the three templates (once; the dialogs do it).
void RegisterEffectTemplates();
// The position, unit, coordinates, offsets and scale rows from y down.
void PlacementItems(cmd_template::Items& items, short y);

// A command placed on the screen or the stage whose "一時停止" decides the
// parallel flag on OK.
class cCmdPlacedDialog : public cCmdParamDialog {
public:
    using cCmdParamDialog::cCmdParamDialog;
    // OK stores the controls, then parallel is 0 with the pause set, else 1.
    void OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    // Binds the placement edits, the pause box and the position and unit
    // combos to the parameters given.
    void BindPlacement(std::size_t position, std::size_t x, std::size_t y, std::size_t offsetX, std::size_t offsetY,
                       std::size_t scale, std::size_t pause, std::size_t unit);
    // The unit and both coordinates only for positions 3 to 6.
    void EnableCoordinates();
    std::size_t pauseParam = 0;
};

class cCmdRunEffectDialog : public cCmdPlacedDialog {
public:
    cCmdRunEffectDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& context,
                        cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag);
    ~cCmdRunEffectDialog() override;
    // "エフェクトの消去" disables everything else.
    void OnValueChanged() override;
    std::vector<std::string> effectNames;
};

// The character-effect and screen-effect dialogs: an entry, its run type
// and the loop box.
class cCmdRunTableEffectDialog : public cCmdParamDialog {
public:
    using cCmdParamDialog::cCmdParamDialog;
    std::vector<std::string> effectNames;

protected:
    template <class R>
    void Bind(WORD combo, const std::vector<R>& table);
};

class cCmdRunCharaEffectDialog : public cCmdRunTableEffectDialog {
public:
    cCmdRunCharaEffectDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& context,
                             cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag);
    ~cCmdRunCharaEffectDialog() override;
};

class cCmdRunScrEffectDialog : public cCmdRunTableEffectDialog {
public:
    cCmdRunScrEffectDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& context,
                           cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag);
    ~cCmdRunScrEffectDialog() override;
};
