// Pages "ピクチャー", "効果音" and "BGM": entries that name a file under the
// project folder. "参照" stores the chosen file relative to the project; with
// "ファイル名と同じ" the entry's name follows the file's title. The sound and
// BGM pages play the file ("再生"), the BGM page at the volume set on it.
#pragma once

#include "editor/database/database_page.h"
#include "editor/database/page_file_choice.h"
#include "editor/dialogs/ctrl_check.h"
#include "editor/dialogs/ctrl_slider.h"
#include "game/records/database.h"

// What tells the three pages apart.
struct FilePageKind {
    int listInstance;
    FileChoiceRequest chooser;
};

template <class T>
class cFilePage : public cDatabaseTablePage<T> {
public:
    enum : WORD { kName = 1002, kPath = 1003, kBrowse = 1055, kFollowFile = 14390 };

    cFilePage(const FilePageKind& kind, WORD dialogId, cWindow* parent, cWindowGroup* group, std::vector<T>* table)
        : cDatabaseTablePage<T>(dialogId, parent, group, table, kind.listInstance), kind_(kind) {}

    // Name follows file: with the check set the name edit is greyed and takes
    // the path's file title (a file name without extension changes nothing).
    void UpdateControls() override;

    CtrlVector<cCtrlText> texts;       // name, path
    CtrlVector<cCtrlCheck<int>> checks;  // name follows file
    CtrlVector<cCtrlButton> buttons;   // "参照"

protected:
    void AttachControls() override;
    void OnPageButton(WPARAM wParam, LPARAM lParam) override;

    const FilePageKind& kind_;
};

class cPicturePage : public cFilePage<cEdPicture> {
public:
    static constexpr WORD kDialog = 237;
    cPicturePage(WORD dialogId, cWindow* parent, cWindowGroup* group);
    ~cPicturePage() override;
};

class cSoundPage : public cFilePage<cEdSound> {
public:
    static constexpr WORD kDialog = 199;
    enum : WORD { kPlay = 1309 };
    cSoundPage(WORD dialogId, cWindow* parent, cWindowGroup* group);
    ~cSoundPage() override;

protected:
    void OnPageButton(WPARAM wParam, LPARAM lParam) override;
};

class cBgmPage : public cFilePage<cEdBgm> {
public:
    static constexpr WORD kDialog = 220;
    enum : WORD { kPlay = 1309, kVolume = 1491, kVolumeText = 1490 };
    cBgmPage(WORD dialogId, cWindow* parent, cWindowGroup* group);
    ~cBgmPage() override;

    CtrlVector<cCtrlSlider> sliders;

protected:
    void AttachControls() override;
    void OnPageButton(WPARAM wParam, LPARAM lParam) override;
};

// The templates of the three pages (registered once).
void RegisterFilePageTemplates();

extern template class cFilePage<cEdPicture>;
extern template class cFilePage<cEdSound>;
extern template class cFilePage<cEdBgm>;
