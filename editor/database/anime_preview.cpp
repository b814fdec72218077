/*
 * Turns an animation's patterns into a looping sequence for the preview player, reads the player's
 * frame, and paints one 32 x 32 cell through a shared default character.
 */
#include "editor/database/anime_preview.h"

#include <algorithm>
#include <limits>

#include "editor/dialogs/graphic_cell.h"
#include "engine/window/ctrl_picture.h"
#include "game/records/anime_records.h"
#include "game/records/ed_chara.h"

int BuildPreviewSequence(const cEdAnime& anime, cAnimeSeq& player) {
    AnimeSequenceTable table;
    if (!anime.m_vPattern.empty()) {
        AnimeSequence seq;
        seq.reserve(anime.m_vPattern.size() + 1);
        // Each pattern becomes its cell and its time in ticks: cell 2 with time 5 gives {2, 30,
        // 0}. The loop step closes the sequence.
        for (const cEdAnimePattern& p : anime.m_vPattern) seq.push_back({p.m_nCell, p.m_nTime * kTicksPerTenth, 0});
        seq.push_back({kAnimeLoop, 0, 0});
        table.push_back(std::move(seq));
    }
    // Assigning an empty table for an animation without patterns drops any earlier sequence.
    player.Assign(table);
    return static_cast<int>(anime.m_vPattern.size());
}

std::int32_t PreviewPlayerFrame(cAnimeSeq& player, int step) {
    // With no sequence the frame is 0, so the caller draws the sample's own frame.
    if (player.Sequences().empty()) return 0;
    return step ? player.Step() : player.GetFrame();
}

void DrawCellPreview(cCtrlPicture& picture, int source, int number, int frame) {
    if (!picture.image.Valid()) return;
    picture.image.Fill(0);
    // One default character, kept: only the fields the preview sets change.
    static cEdChara chara;
    chara.m_cFacingRight = 0;
    chara.m_nAnimeSet = 0;
    chara.m_cFlying = chara.m_cInvincible = chara.m_cBlock = chara.m_cMarkDisp = 0;
    chara.m_cGraphicSrc = static_cast<std::int8_t>(source);
    // The number is clamped to 0..32767 before narrowing, so 40000 gives 32767 rather than a
    // wrapped value. The frame is clamped to the int16 range the same way.
    chara.m_nGraphicNo = static_cast<std::int16_t>(std::clamp(number, 0, static_cast<int>(std::numeric_limits<std::int16_t>::max())));
    chara.m_nGraphicOffset = static_cast<std::int16_t>(std::clamp(frame, static_cast<int>(std::numeric_limits<std::int16_t>::min()),
                                                                  static_cast<int>(std::numeric_limits<std::int16_t>::max())));
    PaintCharaGraphic(picture.image, 0, 0, chara, false);
    picture.Show();
}
