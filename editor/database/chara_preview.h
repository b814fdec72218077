// The 32 x 32 character previews of the character pages.
#pragma once

#include "engine/window/ctrl_picture.h"
#include "game/records/ed_chara.h"

// The fields the character cell painter reads, in a record without lists.
cEdChara CharaPreviewRecord(const cEdChara& chara);
// Clears the picture to colour 0, draws the record at (0, 0) and shows it;
// nothing while the picture has no image.
void DrawCharaPreview(cCtrlPicture& picture, const cEdChara& chara);
