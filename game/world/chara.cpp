#include "game/world/chara.h"

#include <algorithm>

#include "game/world/shot.h"

cCharaBase::~cCharaBase() { UnlinkReferences(); }

void cCharaBase::SetCenter(double x, double y) {
    SetCenterX(x);
    SetCenterY(y);
}

void cCharaBase::SetCenterX(double x) {
    const int centre = m_rcScreen[0] + m_nDrawWidth / 2;
    m_dX += x - centre;
    OnMovedX();
}

void cCharaBase::SetCenterY(double y) {
    const int centre = m_rcScreen[1] + m_nDrawHeight / 2;
    m_dY += y - centre;
    OnMovedY();
}

void cCharaBase::SetBodyHitArea(int bottomAligned, int width, int height) {
    cHitArea& a = m_HitArea1;
    a.m_nOffsetX = a.m_nBaseOffsetX = 16 - m_nDrawOffsetX - width / 2;
    a.m_nOffsetY = a.m_nBaseOffsetY =
        bottomAligned ? 32 - m_nDrawOffsetY - height : 16 - m_nDrawOffsetY - height / 2;
    a.m_nWidth = a.m_nBaseWidth = width;
    a.m_nHeight = a.m_nBaseHeight = height;
}

std::list<cAnimeEntry>& cCharaBase::CopyTables(const cCharaBase& source) {
    if (&source == this) return m_lAnimeQueue;
    const std::size_t count = source.m_lAnimeQueue.size();
    while (m_lAnimeQueue.size() > count) m_lAnimeQueue.pop_back();
    while (m_lAnimeQueue.size() < count) m_lAnimeQueue.emplace_back();
    // Assignment keeps the storage of the entries and sequences present.
    auto target = m_lAnimeQueue.begin();
    for (const cAnimeEntry& entry : source.m_lAnimeQueue) *target++ = entry;
    return m_lAnimeQueue;
}

void cCharaBase::SetTarget(std::size_t slot, cCharaBase* chara) {
    if (slot >= m_vTargets.size()) {
        if (!chara) return;
        m_vTargets.resize(slot + 1, nullptr);
    }
    cCharaBase*& current = m_vTargets[slot];
    if (current == chara) return;
    if (current) current->DropBackReference(this);
    current = chara;
    if (chara) chara->m_lBackRefs.push_back(this);
}

cCharaBase* cCharaBase::Target(std::size_t slot) const {
    return slot < m_vTargets.size() ? m_vTargets[slot] : nullptr;
}

void cCharaBase::SetParent(cCharaBase* parent) {
    if (m_pParent == parent) return;
    if (m_pParent) m_pParent->DropBackReference(this);
    m_pParent = parent;
    if (parent) parent->m_lBackRefs.push_back(this);
}

void cCharaBase::AddShot(cShot* shot) {
    if (shot->m_pShooter == this) return;
    if (shot->m_pShooter) shot->m_pShooter->RemoveShot(shot);
    shot->m_pShooter = this;
    m_lShots.push_back(shot);
}

void cCharaBase::RemoveShot(cShot* shot) {
    m_lShots.remove(shot);
    if (shot->m_pShooter == this) shot->m_pShooter = nullptr;
}

void cCharaBase::DropBackReference(cCharaBase* from) {
    auto it = std::find(m_lBackRefs.begin(), m_lBackRefs.end(), from);
    if (it != m_lBackRefs.end()) m_lBackRefs.erase(it);
}

void cCharaBase::UnlinkReferences() {
    // Links held on this character by others.
    for (cCharaBase* other : m_lBackRefs) {
        for (cCharaBase*& slot : other->m_vTargets)
            if (slot == this) slot = nullptr;
        if (other->m_pParent == this) other->m_pParent = nullptr;
    }
    m_lBackRefs.clear();
    // Links this character holds on others.
    for (cCharaBase*& slot : m_vTargets) {
        if (slot) slot->DropBackReference(this);
        slot = nullptr;
    }
    if (m_pParent) m_pParent->DropBackReference(this);
    m_pParent = nullptr;
    for (cShot* shot : m_lShots)
        if (shot->m_pShooter == this) shot->m_pShooter = nullptr;
    m_lShots.clear();
}
