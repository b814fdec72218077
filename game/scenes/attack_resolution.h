// Attacks between the forces (the stage scene's ResolveAttacks and the
// deaths that follow), and the removal of characters and shots from the
// scene's lists while the play frame walks them.
#pragma once

#include <cstdint>
#include <list>

#include "game/scenes/stage_scene.h"

// Contact of two inclusive rectangles {left, top, right, bottom}: edges
// touching count.
inline bool RectsTouch(const double a[4], const double b[4]) {
    return a[0] <= b[2] && b[0] <= a[2] && a[1] <= b[3] && b[1] <= a[3];
}

// A walk over the scene's character list that survives removals: a
// character removed through RemoveChara while the walk is on it leaves the
// walk on the character that followed, not yet visited. One walk at a time
// is active (the innermost); the game-loop thread only.
class cCharaWalk {
public:
    explicit cCharaWalk(CharaListType& list);
    ~cCharaWalk();
    cCharaWalk(const cCharaWalk&) = delete;
    cCharaWalk& operator=(const cCharaWalk&) = delete;

    bool Done() const { return m_Pos == m_List.end(); }
    cChara& Current() { return *m_Pos; }
    // The character being visited has been removed.
    bool CurrentRemoved() const { return m_bRemoved; }
    // Removes the character being visited.
    void RemoveCurrent();
    // On to the next character (the one after a removed one is next already).
    void Advance();
    // The characters after the one being visited: from Next() to End().
    CharaListType::const_iterator Next() const {
        CharaListType::const_iterator it = m_Pos;
        if (!m_bRemoved && it != m_List.end()) ++it;
        return it;
    }
    CharaListType::const_iterator End() const { return m_List.end(); }

private:
    friend CharaListType::iterator RemoveChara(CharaListType& list, CharaListType::iterator pos);

    CharaListType& m_List;
    CharaListType::iterator m_Pos;
    bool m_bRemoved = false;
    cCharaWalk* m_pOuter = nullptr;
};

// Takes the character out of the stage (its links, its force list and the
// character list; EraseChara) and keeps the walks over the list valid. The
// position that followed it.
CharaListType::iterator RemoveChara(CharaListType& list, CharaListType::iterator pos);
// Takes the shot out of its force list and the shot list; nothing when it
// is not in the list.
void RemoveShot(cShotList& shots, const cShot* shot);

// The attack pass's snapshots of the forces (benches and tests): builds,
// patches, and the entries they wrote; under the check each patched
// snapshot is compared with a build of the force as it stands.
struct AttackSnapshotCounts {
    std::uint64_t builds = 0;
    std::uint64_t patches = 0;
    std::uint64_t entriesCopied = 0;
    std::uint64_t checks = 0;
    std::uint64_t checkFailures = 0;
};
AttackSnapshotCounts& AttackSnapshotCount();
void SetAttackSnapshotCheck(bool on);
