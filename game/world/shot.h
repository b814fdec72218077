// Shots and swords. Only their links to characters are held here so far.
#pragma once

class cCharaBase;

// The owner and target links are kept on both sides: the character lists the
// shot, and a shot that goes away first takes itself out of those lists.
class cShot {
public:
    cShot() = default;
    // A copy has the same owner and target, which list it too.
    cShot(const cShot& other);
    cShot& operator=(const cShot& other);
    virtual ~cShot();

    // Takes the shot out of its owner's list and clears the link.
    void DetachShooter();
    // Takes the shot out of its target's list and clears the link.
    void DetachTarget();

    cCharaBase* m_pShooter = nullptr;  // the character that owns it, or none
    cCharaBase* m_pTarget = nullptr;   // the character it aims at, or none
};
