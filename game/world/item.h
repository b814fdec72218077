// An item object: a picture on the stage that the player picks up, with its
// own copy of its palette entry. A placed character embeds the item it carries.
#pragma once

#include <cstdint>

#include "engine/anime/anime_seq.h"
#include "game/records/ed_item.h"
#include "game/world/object.h"

struct DDSURFACEDATA;

class cItem : public cObject {
public:
    // The entry copy holds the item defaults: graphic kind 2, graphic 0,
    // shown above the taker's head, scale 1, depth 6.
    cItem();
    // Copies hold the root part, the whole entry copy and the carried flag.
    cItem(const cItem&) = default;
    cItem& operator=(const cItem&) = default;
    ~cItem() override = default;
    void CopyFrom(const cObject& other) override;

    // Makes the item from a palette entry. The entry itself is left as it is:
    // a scale of 0 becomes 1 in the item's copy only. A carried item keeps
    // scale 1 and is active at once.
    void Setup(int key, const cEdItem& entry, int carried);
    // Puts the item into block cell (column, row) of the stage; flag goes on
    // to the scale adjustment.
    void SetBlockPosition(int column, int row, int flag);
    // Draws the item at its screen rectangle; unless frozen, its animation
    // advances one tick.
    void Draw(DDSURFACEDATA* target, int frozen);

    // Items have no hit areas of their own.
    void ScaleHitAreas(int /*scale*/) override {}
    // Keeps the item standing on the bottom of its cell.
    void AdjustYForScale(int newScale, int oldScale, int flag) override;

    // The one base animation of every item: frames 0 and 1 for 15 ticks
    // each, looping.
    static const AnimeSequenceTable& AnimeTable();

    cEdItem m_Entry;
    std::int32_t m_bCarried = 0;  // the item a character carries
};
