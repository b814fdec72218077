/*
 * Builds a default record that carries only a character's graphic, facing, state and mark fields,
 * and paints a record into a preview picture's image.
 */
#include "editor/database/chara_preview.h"

#include "editor/dialogs/graphic_cell.h"

cEdChara CharaPreviewRecord(const cEdChara& chara) {
    cEdChara shown;
    shown.m_cGraphicSrc = chara.m_cGraphicSrc;
    shown.m_nGraphicNo = chara.m_nGraphicNo;
    shown.m_nGraphicOffset = chara.m_nGraphicOffset;
    shown.m_nAnimeSet = chara.m_nAnimeSet;
    shown.m_cFacingRight = chara.m_cFacingRight;
    shown.m_cFlying = chara.m_cFlying;
    shown.m_cInvincible = chara.m_cInvincible;
    shown.m_cBlock = chara.m_cBlock;
    shown.m_cMarkDisp = chara.m_cMarkDisp;
    shown.m_nMarkNo = chara.m_nMarkNo;
    return shown;
}

void DrawCharaPreview(cCtrlPicture& picture, const cEdChara& chara) {
    if (!picture.image.Valid()) return;
    // Clearing first keeps an earlier character's pixels from showing wherever the new one leaves
    // the cell undrawn.
    picture.image.Fill(0);
    PaintCharaGraphic(picture.image, 0, 0, chara, false);
    picture.Show();
}
