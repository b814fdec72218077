/*
 * Implements the positioning, hit-area and animation-queue helpers of cCharaBase. Centring shifts
 * the world position by the gap between the wanted centre and the current screen centre, then runs
 * the move hook. The destructor undoes every link the character holds.
 */
#include "game/world/chara.h"

cCharaBase::~cCharaBase() { UnlinkReferences(); }

void cCharaBase::SetCenter(double x, double y) {
    SetCenterX(x);
    SetCenterY(y);
}

void cCharaBase::SetCenterX(double x) {
    // The shift is the wanted centre minus the current one. For example, left 100, width 32 and x
    // 130 give a centre of 116 and a move of 14 dots.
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
    // Copying onto itself returns the queue unchanged.
    if (&source == this) return m_lAnimeQueue;
    const std::size_t count = source.m_lAnimeQueue.size();
    while (m_lAnimeQueue.size() > count) m_lAnimeQueue.pop_back();
    while (m_lAnimeQueue.size() < count) m_lAnimeQueue.emplace_back();
    // Assignment keeps the storage of the entries and sequences present.
    auto target = m_lAnimeQueue.begin();
    for (const cAnimeEntry& entry : source.m_lAnimeQueue) *target++ = entry;
    return m_lAnimeQueue;
}
