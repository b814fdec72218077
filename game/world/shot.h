// Shots and swords. Held here so far: the root object part, the shot's copy
// of its command record, the attack credit and the links to characters.
#pragma once

#include <cstdint>

#include "game/records/command_parts.h"
#include "game/world/object.h"

class cCharaBase;

// The owner and target links are kept on both sides: the character lists the
// shot, and a shot that goes away first takes itself out of those lists.
class cShot : public cObject {
public:
    cShot() = default;
    // A copy has the same owner and target, which list it too.
    cShot(const cShot& other);
    cShot& operator=(const cShot& other);
    ~cShot() override;

    // Takes the shot out of its owner's list and clears the link.
    void DetachShooter();
    // Takes the shot out of its target's list and clears the link.
    void DetachTarget();

    cEdShot m_Shot;                     // the shot's own copy of the command's record
    std::int32_t m_bAttack = 0;         // the shooter is credited with the attack
    std::int8_t m_cValidFlowId = 0;     // only the shooter's flows with this ID answer
    std::int32_t m_bDirectedImpact = 0; // knock-back along the displacement, not the facing

    cCharaBase* m_pShooter = nullptr;  // the character that owns it, or none
    cCharaBase* m_pTarget = nullptr;   // the character it aims at, or none

private:
    void CopyShotFields(const cShot& other);
};
