// The project options sheet "プロジェクトオプション": page "全般" (the default
// palette records, the test-play program, older stage files, the backup) and
// page "継承のデフォルト" (the inheritance defaults of new palette entries and
// placed cells). Apply stores both pages into the project options and writes
// "data\PrjOption.dat".
#pragma once

#include <array>
#include <functional>

#include "editor/app/settings_page.h"
#include "editor/dialogs/ctrl_check.h"
#include "editor/dialogs/ctrl_combo.h"
#include "editor/dialogs/ctrl_edit_val.h"
#include "editor/dialogs/ctrl_element.h"
#include "engine/window/sheet.h"
#include "game/records/ed_block.h"
#include "game/records/ed_chara.h"
#include "game/records/ed_item.h"

constexpr WORD kIdProjectOptionGeneralPage = 193;
constexpr WORD kIdInheritDefaultsPage = 146;

class cProjectOptionSheet;

// The check boxes of one inheritance group: the contexts "ステージ",
// "コモン→配置" and "ステージ→配置", side by side.
using InheritCheckRow = std::array<WORD, 3>;
extern const std::array<InheritCheckRow, cEdBlock::kInheritGroups> kBlockInheritChecks;
extern const std::array<InheritCheckRow, cEdChara::kInheritGroups> kCharaInheritChecks;
extern const std::array<InheritCheckRow, cEdItem::kInheritGroups> kItemInheritChecks;
// Every check box of the page.
constexpr int kInheritCheckCount = 3 * (cEdBlock::kInheritGroups + cEdChara::kInheritGroups + cEdItem::kInheritGroups);
static_assert(kInheritCheckCount == 183, "the inheritance page has 183 check boxes");
// The group names, in flag order.
extern const char* const kBlockInheritNames[cEdBlock::kInheritGroups];
extern const char* const kCharaInheritNames[cEdChara::kInheritGroups];
extern const char* const kItemInheritNames[cEdItem::kInheritGroups];
// The inheritance-kind combos: [context][type].
extern const WORD kInheritKindCombos[3][3];

void RegisterProjectOptionTemplates();

// "全般" (193).
class cProjectOptionGeneralPage : public cSettingsPage {
public:
    enum : WORD {
        kBlock = 1430, kChara = 1431, kItem = 1432,
        kAutoGamePath = 1373, kGamePath = 1372, kBrowse = 1371,
        kOldStage = 1436, kBackup = 1502, kInterval = 1503, kIntervalSpin = 1505,
    };

    cProjectOptionGeneralPage(WORD dialogId, cWindow* parent, cWindowGroup* group);
    ~cProjectOptionGeneralPage() override;

    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    // 1372 only while 1373 is off, 1503 only while 1502 is on.
    void UpdateEnables() override;

    cProjectOptionSheet* owner = nullptr;

protected:
    void OnBuiltCommand(WPARAM wParam, LPARAM lParam) override;
    bool OnApplyNotice(LONG_PTR& answer) override;
    void OnPageDestroyed() override;

private:
    void OpenDefaultRecord(WORD button);

    CtrlVector<cCtrlEditVal<int>> ints;
    CtrlVector<cCtrlText> texts;
    CtrlVector<cCtrlCheck<int>> checks;
    CtrlVector<cCtrlCombo<int>> combos;
    CtrlVector<cCtrlButton> buttons;
};

// "継承のデフォルト" (146).
class cInheritDefaultsPage : public cSettingsPage {
public:
    cInheritDefaultsPage(WORD dialogId, cWindow* parent, cWindowGroup* group);
    ~cInheritDefaultsPage() override;

    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

private:
    CtrlVector<cCtrlCheck<unsigned char>> checks;
    CtrlVector<cCtrlCombo<int>> combos;
};

class cProjectOptionSheet : public cSheet {
public:
    // Modeless over the owner; registered with the window manager together
    // with the owner's slot.
    cProjectOptionSheet(cDialog* owner, cWindowGroup* group, cProjectOptionSheet** slot);
    ~cProjectOptionSheet() override;

    bool CreatePages();
    // Stores both pages' attached controls and writes "data\PrjOption.dat";
    // false, after an error box naming the file, when it was not written
    // (the options keep what the sheet stored).
    bool Apply();

    // Run when the first page's window goes (the sheet closed).
    std::function<void()> afterEdit;

    cProjectOptionGeneralPage* generalPage = nullptr;
    cInheritDefaultsPage* inheritPage = nullptr;
};
