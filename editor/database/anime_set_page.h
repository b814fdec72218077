// Page "基本アニメセット": the anime sets, each with its four base
// animations edited through "アニメパターン", a sample graphic and a
// moving preview of the selected animation.
#pragma once

#include <string>

#include "editor/database/anime_pattern_dialog.h"
#include "editor/database/anime_sample_controls.h"
#include "editor/database/nested_table_page.h"
#include "game/records/anime_records.h"

constexpr WORD kIdAnimeSetPage = 212;

class cAnimeSetPage : public cNestedTablePage<cEdAnimeSet> {
public:
    enum : WORD {
        kList = 1159, kName = 1002, kFly = 1201, kFlySpin = 1202, kInvincible = 1199, kInvincibleSpin = 1200,
        kBlock = 1263, kBlockSpin = 1264, kAnimeList = 1160, kEdit = 1067
    };

    cAnimeSetPage(WORD dialogId, cWindow* parent, cWindowGroup* group);
    ~cAnimeSetPage() override;

    void Refresh() override;
    LRESULT MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    // One idle tick of the preview (step 0 redraws without stepping).
    void TickPreview(int step) { DrawPreview(step); }
    void DrawPreview(int step);

    // The animation row selected in the nested list, -1 for none.
    int AnimeRow() const;

    CtrlVector<cCtrlText> texts;
    CtrlVector<cCtrlEditVal<int>> ints;  // flying, invincible, block offsets
    CtrlVector<cCtrlButton> buttons;     // "編集"
    cCtrlList<cEdAnime> animes;
    cAnimeSampleControls sample;
    // The sample as the controls edit it; it travels to and from the first
    // animation of the edit buffer (a set may hold none).
    struct SampleFields {
        std::uint8_t source = 1;
        std::int16_t number = 0;
        std::int16_t frame = 0;
    } sampleFields;
    cAnimePatternDialog* patternDialog = nullptr;

protected:
    void AttachControls() override;
    void UpdateControls() override;
    void OnPageButton(WPARAM wParam, LPARAM lParam) override;
    void AfterCommand(WPARAM wParam) override;

private:
    class SampleSync;
    void EditAnimation();
    // The first animation's sample of the selected working-copy entry;
    // false when there is none.
    bool StoredSample(AnimeSample* out) const;

    SampleSync* syncIn_ = nullptr;
    SampleSync* syncOut_ = nullptr;
};

void RegisterAnimeSetTemplate();
