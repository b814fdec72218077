// Page "アニメ": the animations, their patterns edited through
// "アニメパターン", a sample graphic and a moving preview.
#pragma once

#include "editor/database/anime_pattern_dialog.h"
#include "editor/database/anime_sample_controls.h"
#include "editor/database/nested_table_page.h"
#include "game/records/anime_records.h"

// The page's dialog id, also given to the page template.
constexpr WORD kIdAnimePage = 226;

class cAnimePage : public cNestedTablePage<cEdAnime> {
public:
    // kList is the id of the page's table list, handed to PageTemplate.
    enum : WORD { kList = 1160, kName = 1002, kPatterns = 1226 };

    cAnimePage(WORD dialogId, cWindow* parent, cWindowGroup* group);
    ~cAnimePage() override;

    void Refresh() override;
    // A non-zero step advances the preview player one tick; 0 redraws its current frame.
    void TickPreview(int step) { DrawPreview(step); }
    void DrawPreview(int step);

    CtrlVector<cCtrlText> texts;
    CtrlVector<cCtrlButton> buttons;  // "パターンの編集"
    cAnimeSampleControls sample;
    // Set by RunAnimePatternDialog only while the dialog runs; the destructor deletes it if it is
    // still set.
    cAnimePatternDialog* patternDialog = nullptr;

protected:
    void AttachControls() override;
    void UpdateControls() override;
    void OnPageButton(WPARAM wParam, LPARAM lParam) override;
    void AfterCommand(WPARAM wParam) override;
};

void RegisterAnimeTemplate();
