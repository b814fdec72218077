// Shots and swords. Only their owner link is held here so far.
#pragma once

class cCharaBase;

class cShot {
public:
    virtual ~cShot() = default;

    cCharaBase* m_pShooter = nullptr;  // the character that owns it, or none
};
