// Finding, placing and removing the placed events of the world map, and the
// numbering of worlds.
#include <algorithm>
#include <vector>

#include "game/records/world_map.h"

namespace {

// World numbers run from 1 to this value; NewWorldNumber answers 0 when every one of them is in
// use.
constexpr int kMaxWorldNumber = 999;

bool At(const cEdWorldEvent& e, int x, int y) { return e.m_nX == x && e.m_nY == y; }

}  // namespace

// The pointer returned points into m_vEvents, so any later push_back or erase can invalidate it.
cEdWorldEvent* cWorldMapData::FindEvent(int x, int y) {
    for (cEdWorldEvent& e : m_vEvents)
        if (At(e, x, y)) return &e;
    return nullptr;
}

bool cWorldMapData::HasEventAt(int x, int y) const {
    return std::any_of(m_vEvents.begin(), m_vEvents.end(), [&](const cEdWorldEvent& e) { return At(e, x, y); });
}

void cWorldMapData::AddEventAt(cEdWorldEvent& event, int x, int y) {
    // The event may be one of those being replaced: move it first.
    event.m_nX = x;
    event.m_nY = y;
    // The copy is taken before erasing because event may itself sit at (x, y) in m_vEvents, and
    // erase_if would then destroy or shift it.
    cEdWorldEvent copy = event;
    EraseEventsAt(x, y);
    m_vEvents.push_back(copy);
}

bool cWorldMapData::EraseEventsAt(int x, int y) {
    return std::erase_if(m_vEvents, [&](const cEdWorldEvent& e) { return At(e, x, y); }) > 0;
}

// Matching is by address, so only a pointer into the current m_vEvents can match.
bool cWorldMapData::EraseEvent(const cEdWorldEvent* event) {
    for (auto it = m_vEvents.begin(); it != m_vEvents.end(); ++it) {
        if (&*it == event) {
            m_vEvents.erase(it);
            return true;
        }
    }
    return false;
}

// Finds the lowest number not used by a kWorld page of any event except excluded. For example, if
// 1, 2 and 4 are used, the answer is 3. Numbers outside 1..999 are ignored.
int cWorldMapData::NewWorldNumber(const cEdWorldEvent* excluded) const {
    std::vector<bool> used(kMaxWorldNumber + 1, false);
    for (const cEdWorldEvent& e : m_vEvents) {
        if (&e == excluded) continue;
        for (const cEdWorldEventPage& page : e.m_vPages) {
            if (page.m_nType != cEdWorldEventPage::kWorld) continue;
            if (page.m_nWorldNumber >= 1 && page.m_nWorldNumber <= kMaxWorldNumber)
                used[static_cast<std::size_t>(page.m_nWorldNumber)] = true;
        }
    }
    for (int n = 1; n <= kMaxWorldNumber; ++n)
        if (!used[static_cast<std::size_t>(n)]) return n;
    return 0;
}

// Each kWorld page gets its own call. The result counts every page, kWorld or not.
int cWorldMapData::UpdateEventPages(cEdWorldEvent& event, const cEdWorldEvent* excluded) const {
    for (cEdWorldEventPage& page : event.m_vPages)
        if (page.m_nType == cEdWorldEventPage::kWorld) page.m_nWorldNumber = NewWorldNumber(excluded);
    return static_cast<int>(event.m_vPages.size());
}
