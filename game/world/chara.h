// Characters of stage play: the player and the placed and summoned
// characters. Held here so far: the character's copy of its definition, the
// animation queue and the links between characters and to the shots they own.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "engine/anime/anime_seq.h"
#include "game/records/ed_chara.h"
#include "game/world/object.h"

class cShot;

// One entry of a character's animation queue.
class cAnimeEntry {
public:
    static constexpr int kValues = 6;

    cAnimeSeq m_Anime;
    std::int32_t m_nValue[kValues] = {};
};

class cCharaBase : public cObject {
public:
    cCharaBase() = default;
    // Links point at this very object: a character is never copied whole.
    cCharaBase(const cCharaBase&) = delete;
    cCharaBase& operator=(const cCharaBase&) = delete;
    virtual ~cCharaBase();

    cEdChara m_Chara;  // the character's own copy of its definition
    cHitArea m_HitArea1;  // the body, against characters and blocks
    cHitArea m_HitArea2;  // against shots
    std::list<cAnimeEntry> m_lAnimeQueue;

    // Moves the character so that its screen rectangle's centre is at the
    // screen coordinate.
    void SetCenter(double x, double y) override;
    void SetCenterX(double x) override;
    void SetCenterY(double y) override;
    virtual int OnMovedX() { return 0; }
    virtual int OnMovedY() { return 0; }

    // Sets hit area 1 around a 32 by 32 cell: centred, or standing on the
    // cell's bottom when bottomAligned is set.
    void SetBodyHitArea(int bottomAligned, int width, int height);
    // Half blocks to dots.
    static int ConvertHbl(int value) { return value * 16; }

    // The force the character belongs to, 0 to 7.
    std::int8_t Force() const { return m_Chara.m_cForce; }

    // Makes the animation queue a copy of the source's, overwriting the
    // entries and sequences already present; the queue afterwards.
    std::list<cAnimeEntry>& CopyTables(const cCharaBase& source);

    // Target slot `slot` refers to chara (none to clear it).
    void SetTarget(std::size_t slot, cCharaBase* chara);
    cCharaBase* Target(std::size_t slot) const;
    // The character that summoned this one (none to clear it).
    void SetParent(cCharaBase* parent);
    cCharaBase* Parent() const { return m_pParent; }
    // A shot or sword that this character owns; a shot owned by another
    // character leaves that one's list.
    void AddShot(cShot* shot);
    // Takes the shot out of this character's list and clears its owner link.
    void RemoveShot(cShot* shot);
    // Removes every link between this character and other objects.
    void UnlinkReferences();

    // The characters that refer to this one as target or parent.
    const std::list<cCharaBase*>& BackReferences() const { return m_lBackRefs; }
    const std::list<cShot*>& Shots() const { return m_lShots; }

private:
    void DropBackReference(cCharaBase* from);

    std::vector<cCharaBase*> m_vTargets;
    cCharaBase* m_pParent = nullptr;
    std::list<cCharaBase*> m_lBackRefs;
    std::list<cShot*> m_lShots;
};

// A placed or summoned character of the stage.
class cChara : public cCharaBase {};

// The player character.
class cPlayer : public cCharaBase {};
