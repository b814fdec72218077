// An item object: a picture on the stage that the player picks up, with its
// own copy of its palette entry. A placed character embeds the item it carries.
#pragma once

#include <cstdint>

#include "game/records/ed_item.h"
#include "game/world/object.h"

class cItem : public cObject {
public:
    cEdItem m_Entry;
    std::int32_t m_bCarried = 0;  // the item a character carries
};
