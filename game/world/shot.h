// Shots and swords. Held here so far: the root object part, the shot's copy
// of its command record, the attack credit and the owner link.
#pragma once

#include <cstdint>

#include "game/records/command_parts.h"
#include "game/world/object.h"

class cCharaBase;

// The owner link is kept on both sides: the owner lists the shot, and a shot
// that goes away first takes itself out of that list.
class cShot : public cObject {
public:
    cShot() = default;
    // A copy is owned by the same character, which lists it too.
    cShot(const cShot& other);
    cShot& operator=(const cShot& other);
    ~cShot() override;

    // Takes the shot out of its owner's list and clears the link.
    void DetachShooter();

    cEdShot m_Shot;                     // the shot's own copy of the command's record
    std::int32_t m_bAttack = 0;         // the shooter is credited with the attack
    std::int8_t m_cValidFlowId = 0;     // only the shooter's flows with this ID answer
    std::int32_t m_bDirectedImpact = 0; // knock-back along the displacement, not the facing

    cCharaBase* m_pShooter = nullptr;  // the character that owns it, or none

private:
    void CopyShotFields(const cShot& other);
};
