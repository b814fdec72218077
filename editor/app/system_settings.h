// The system settings sheet "システムの設定": ten pages ("1" to "10") bound
// straight to the project's system data. Apply stores every built page and
// writes "data\System.dat" at once; closing runs the stage editor's hook.
#pragma once

#include <array>
#include <functional>

#include "engine/window/sheet.h"

class cSystemPage;
class cStageEditorWindow;

constexpr WORD kIdSystemPage1 = 248;
constexpr WORD kIdSystemPage2 = 277;
constexpr WORD kIdSystemPage3 = 249;
constexpr WORD kIdSystemPage4 = 250;
constexpr WORD kIdSystemPage5 = 251;
constexpr WORD kIdSystemPage6 = 272;
constexpr WORD kIdSystemPage7 = 278;
constexpr WORD kIdSystemPage8 = 282;
constexpr WORD kIdSystemPage9 = 284;
constexpr WORD kIdSystemPage10 = 286;

class cSystemSettingsSheet : public cSheet {
public:
    static constexpr int kPageCount = 10;

    // Registers itself with the window manager together with the owner's
    // slot, through which the manager deletes it once the user closed it.
    cSystemSettingsSheet(cDialog* owner, cWindowGroup* group, cSystemSettingsSheet** slot);
    ~cSystemSettingsSheet() override;

    // Makes the ten pages in tab order and the sheet window; false when the
    // sheet could not be made.
    bool CreatePages();
    // Stores every page (pages never shown store nothing) and writes
    // "data\System.dat". False, after an error box naming the file, when it
    // could not be written; the stored values stay in the system data.
    bool ApplyAll();

    cSystemPage* Page(int index) const { return index >= 0 && index < kPageCount ? pages_[index] : nullptr; }

    // Run once when the sheet's window goes (after the music preview stopped).
    std::function<void()> afterClose;

private:
    std::array<cSystemPage*, kPageCount> pages_{};
};

// Opens the sheet over the stage editor window: its window group is hidden
// and disabled, a sheet still held is deleted first. False when it could not
// be opened (the group is then shown again).
bool OpenSystemSettings(cStageEditorWindow& owner, cWindowGroup& group);
// The open sheet, or null.
cSystemSettingsSheet* SystemSettingsSheet();
// Deletes the open sheet without running the after-close hook.
void CloseSystemSettings();
