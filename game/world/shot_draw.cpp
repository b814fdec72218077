// Drawing of shots and swords.
#include "engine/render/blit.h"
#include "engine/render/renderer.h"
#include "game/records/database.h"
#include "game/state/game_objects.h"
#include "game/state/ini_data.h"
#include "game/world/aim.h"
#include "game/world/shot.h"

// A transparent record or a missing target surface draws nothing. A giant value below 2 blits at
// the drawn size. A larger value stretches from the base size and takes the second graphic
// variant, unless DirectDraw video stretching is on without lpDTCon.
void cShot::Draw(DDSURFACEDATA* target, int frozen) {
    if (m_Shot.m_cTransparent || !target) return;
    const int giant = m_Shot.m_cGiant;
    const bool plain = giant < 2;
    const bool directDrawStretch = !lpDTCon && IniData.DD_VideoStretch;
    const int x = m_rcScreen[0], y = m_rcScreen[1];
    if (m_bShot) {
        // When frozen, reads the current frame; otherwise Step advances the animation and returns
        // the new frame.
        const int frame = frozen ? m_AnimeSeq.GetFrame() : m_AnimeSeq.Step();
        const int g = m_nGraphicNo;
        if (g < 0) return;
        // Graphics sit 30 to a column pair of 16-dot cells: number 65 gives sy = 5 * 16 = 80 and
        // sx = (frame + 4) * 16.
        const int sx = (frame + (g / 30) * 2) * 16;
        const int sy = (g % 30) * 16;
        const int variant = plain || directDrawStretch ? 0 : 1;
        const int no = ShotGraphicNo(20 + (m_nDirection == 1 ? 1 : 0), variant, 1);
        if (no < 0 || no >= kPictureCount) return;
        DDSURFACEDATA* src = &UserSurfaces[no];
        if (plain) DDBlt(target, x, y, m_nDrawWidth, m_nDrawHeight, src, sx, sy, 1);
        else DDStretchBlt(target, x, y, m_nDrawWidth, m_nDrawHeight, src, sx, sy, m_nBaseDrawWidth,
                          m_nBaseDrawHeight, 1);
        return;
    }
    const int type = m_Shot.m_cMoveType;
    if (type < 0 || static_cast<std::size_t>(type) >= Database.m_vSwordType.size()) return;
    const auto& frames = Database.m_vSwordType[static_cast<std::size_t>(type)].m_vPos;
    if (m_nSwordFrame < 0 || static_cast<std::size_t>(m_nSwordFrame) >= frames.size()) return;
    const cEdSwordPos& fr = frames[static_cast<std::size_t>(m_nSwordFrame)];
    // Four sword surfaces per type: +1 when the direction is 1 and +2 for the stretched variant,
    // so type 3, direction 1, stretched gives 15.
    std::size_t index = static_cast<std::size_t>(type) * 4 + (m_nDirection == 1 ? 1 : 0);
    if (!plain && !directDrawStretch) index += 2;
    if (index >= Off_Sword.size()) return;
    DDSURFACEDATA* src = &Off_Sword[index];
    if (plain) DDBlt(target, x, y, m_nDrawWidth, m_nDrawHeight, src, fr.m_nSrcX, fr.m_nSrcY, 1);
    else DDStretchBlt(target, x, y, m_nDrawWidth, m_nDrawHeight, src, fr.m_nSrcX, fr.m_nSrcY, m_nBaseDrawWidth,
                      m_nBaseDrawHeight, 1);
}
