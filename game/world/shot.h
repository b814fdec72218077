// Shots and swords. Only their owner link is held here so far.
#pragma once

class cCharaBase;

// The owner link is kept on both sides: the owner lists the shot, and a shot
// that goes away first takes itself out of that list.
class cShot {
public:
    cShot() = default;
    // A copy is owned by the same character, which lists it too.
    cShot(const cShot& other);
    cShot& operator=(const cShot& other);
    virtual ~cShot();

    // Takes the shot out of its owner's list and clears the link.
    void DetachShooter();

    cCharaBase* m_pShooter = nullptr;  // the character that owns it, or none
};
