// The migrations that bring commands of older files to the current meaning
// of their kinds and parameters. Each rule names a character kind in the
// numbering of the versions it applies to; its item counterpart is the item
// kind 15 lower (from character kind 17 on). Kinds from 24 (item kinds from
// 9) were renumbered at 734.
#include "engine/core/checked_access.h"
#include "game/records/command.h"

namespace {

// Wraps one command during Migrate. It matches kinds in the character numbering for both plain and
// item commands, and edits the parameter list in place, growing it when needed.
class Migration {
public:
    explicit Migration(cEdCmd& cmd) : c_(cmd) {}

    bool Is(int charaKind) const {
        // Item commands match only character kinds from 17, at the item kind 15 lower. For
        // example, Is(22) matches plain kind 22 or item kind 7.
        if (c_.IsItemCmd()) return charaKind >= 17 && c_.m_cCmdKind == charaKind - 15;
        return c_.m_cCmdKind == charaKind;
    }
    void Resize(int n) { c_.m_vnParam.resize(static_cast<std::size_t>(n), 0); }
    // A parameter the file did not store counts as 0, as validation pads it.
    std::int32_t& P(int i) {
        // Any read of P(i) grows the list to i+1 with zeros. So a test such as P(1) >= 6 also
        // lengthens a shorter list.
        if (c_.m_vnParam.size() <= static_cast<std::size_t>(i)) Resize(i + 1);
        return VectorAt(c_.m_vnParam, i);
    }
    // After resizing to n, moves parameters i..n-2 up one place and sets i.
    void Insert(int n, int i, std::int32_t value) {
        Resize(n);
        // Copying runs from the top down, so each value moves before it is overwritten. For
        // example, Insert(16, 2, 0) moves 2..14 to 3..15 and sets P(2) to 0. The old value at
        // index 15 is lost.
        for (int j = n - 1; j > i; --j) P(j) = P(j - 1);
        P(i) = value;
    }
    // The status items of "ステータスの操作" as in the status condition: a
    // character's (not the system numbered sys) items at or above from move.
    void ShiftStatusItems(int sys, int from, int step) {
        // Parameter 0 equal to 0 and parameter 6 equal to 2 select the two status operands. Their
        // item indices (4 and 13) move only when the owner (3 and 12) is not sys. For example,
        // ShiftStatusItems(2, 10, 1) with P0=0, P3=1, P4=12 sets P4 to 13.
        if (P(0) == 0 && P(3) != sys && P(4) >= from) P(4) += step;
        if (P(6) == 2 && P(12) != sys && P(13) >= from) P(13) += step;
    }

private:
    cEdCmd& c_;
};

}  // namespace

void cEdCmd::Migrate(std::uint32_t v, DataFile* file) {
    Migration m(*this);
    // A missing part marks the file damaged and returns false, which skips that rule's body. Read
    // then stops on the damaged flag.
    auto needMove = [&] {
        if (!m_pMove) file->MarkDamaged();
        return m_pMove != nullptr;
    };
    auto needShot = [&] {
        if (!m_pShot) file->MarkDamaged();
        return m_pShot != nullptr;
    };

    // Rules run in version order, and each applies when the file is older than its version. Later
    // rules see the results of earlier ones. In particular, rules after 25 use the renumbered
    // kinds.
    if (v < 145 && m.Is(17)) m.Resize(10);  // 1
    if (v < 166 && m.Is(35)) {               // 2
        m.Resize(2);
        m.P(1) = 1;
    }
    if (v < 168 && m.Is(22)) m.ShiftStatusItems(2, 10, 1);  // 3
    if (v < 189 && m.Is(21)) m.Insert(16, 2, 0);             // 4
    if (v < 194 && m.Is(31)) m.Insert(16, 6, 1);             // 5
    if (v < 195 && (m.Is(29) || m.Is(30))) m.Insert(3, 1, 0);  // 6
    if (v < 203 && (m.Is(14) || m.Is(15))) m_vnParam.clear();   // 7
    if (v < 203 && m.Is(16)) m.Resize(4);                       // 8
    if (v < 203 && m.Is(22)) m.ShiftStatusItems(2, 5, 1);       // 9
    if (v < 210 && m.Is(23) && m.P(0) != 2 && m.P(1) >= 6) m.P(1) += 1;  // 10
    if (v < 219 && m.Is(25) && m.P(0) == 3) {                          // 11
        m.P(1) += 1;
        // The increment is capped at 119.
        if (m.P(1) > 119) m.P(1) = 119;
    }
    if (v < 220 && m.Is(11) && needShot()) {  // 12
        m_pShot->m_nGraphic += 1;
        if (m_pShot->m_nGraphic > 119) m_pShot->m_nGraphic = 119;
    }
    if (v < 514 && m.Is(5) && needMove()) {  // 13
        m_pMove->m_nAngle = 0;
        m_pMove->m_nAngleClone = 0;
        m_pMove->m_cMirrorRot = 1;
    }
    if (v < 545 && m.Is(19)) {  // 14
        m.Resize(19);
        m.P(10) = 1;
    }
    if (v < 545 && m.Is(31)) {  // 15
        m.Resize(16);
        m.P(11) = 0;
    }
    // This overrides the 1 that rule 14 set: P10 is 1 only when P0 is 0 or 7.
    if (v < 546 && m.Is(19)) m.P(10) = (m.P(0) == 0 || m.P(0) == 7) ? 1 : 0;  // 16
    if (v < 547 && m.Is(19)) {                                                // 17
        m.Resize(19);
        m.P(11) = 0, m.P(12) = 0, m.P(13) = 0, m.P(14) = 1, m.P(15) = 0;
    }
    if (v < 547 && m.Is(31)) {  // 18
        m.Resize(16);
        m.P(12) = 0, m.P(13) = 0;
    }
    if (v < 556 && m.Is(19)) {  // 19
        m.Resize(19);
        m.P(16) = 1;
    }
    if (v < 722 && m.Is(17) && m.P(0) >= 2) m.P(0) += 1;  // 20
    if (v < 723 && m.Is(19)) {                            // 21
        m.Resize(19);
        m.P(17) = 0;
    }
    if (v < 723 && m.Is(31)) {  // 22
        m.Resize(16);
        m.P(14) = 0;
    }
    if (v < 726 && m.Is(37)) {  // 23
        m.Resize(5);
        m.P(0) = 11;
    }
    if (v < 727 && m.Is(37) && m.P(0) == 11) {  // 24
        for (int above : {1, 2, 3, 13, 14, 15, 16})
            if (m.P(1) > above) m.P(1) += 1;
    }
    if (v < 734) {  // 25: "消滅" inserted
        // Every kind from 24 (item kind 9) moves up one, so Is on the next line already tests the
        // new number: old kind 37 is now 38.
        if (m_cCmdKind >= (IsItemCmd() ? 9 : 24)) m_cCmdKind += 1;
        if (m.Is(38) && m.P(0) >= 24) m.P(0) += 1;
    }
    if (v < 747 && m.Is(21)) {  // 26
        m.Resize(16);
        m.P(10) = 0, m.P(11) = 1, m.P(14) = 0;
    }
    if (v < 760 && m.Is(16)) {  // 27
        m.Resize(4);
        m.P(3) = 0;
    }
    if (v < 764 && m.Is(16)) {  // 28
        // Any existing list is replaced by a new one with m_cUseCond 0.
        m_pCondList = std::make_shared<cCondList>();
        m_pCondList->m_cUseCond = 0;
    }
    if (v < 767 && m.Is(9) && m.P(0) >= 4) m.P(0) += 6;  // 29
    // Because of &&, needMove runs only for kind 20, so other kinds never mark the file damaged
    // here.
    if (v < 767 && m.Is(20) && needMove() && m_pMove->m_cDirMode >= 2) m_pMove->m_cDirMode += 3;  // 30
    if (v < 767 && m.Is(21)) m.Insert(16, 0, 0);  // 31
    if (v < 767 && m.Is(22)) {                    // 32: targets 2..4 inserted before the system
        // Owner indices from 2 move up by 3 to leave room for the three inserted targets. For
        // example, owner 2 becomes 5.
        if (m.P(0) == 0 && m.P(3) >= 2) m.P(3) += 3;
        if (m.P(6) == 2 && m.P(12) >= 2) m.P(12) += 3;
    }
    if (v < 767 && m.Is(23) && m.P(0) >= 2) m.P(0) += 3;  // 33
    if (v < 820 && m.Is(23)) m.Resize(5);                 // 34
    if (v < 879 && m.Is(28)) {                            // 35
        m.Resize(2);
        m.P(1) = 0;
    }
    if (v < 882 && m.Is(20) && needMove()) {  // 36
        m_pMove->m_cUseTargetX = 1;
        m_pMove->m_cUseTargetY = 1;
    }
    if (v < 882 && m.Is(22)) {  // 37
        m.Resize(22);
        m.P(18) = 0, m.P(19) = 0;
        m.ShiftStatusItems(5, 6, 2);
    }
    if (v < 891 && m.Is(19)) {  // 38
        m.Resize(19);
        if (m.P(0) == 8) m.P(0) = 9;
    }
    if (v < 891 && m.Is(29)) {  // 39
        m.Resize(9);
        if (m.P(1) == 4) m.P(1) = 5;
    }
    if (v < 891 && m.Is(32)) {  // 40
        m.Resize(16);
        if (m.P(1) == 4) m.P(1) = 5;
    }
    if (v < 892 && m.Is(20) && needMove()) m_pMove->m_cWarpPos = 2;  // 41
    if (v < 892 && m.Is(22)) {                                      // 42
        m.Resize(22);
        m.P(20) = 2, m.P(21) = 0;
    }
    if (v < 898 && m.Is(38) && m.P(0) == 32 && m.P(1) >= 0) m.P(1) += 1;  // 43
    if (v < 899 && m.Is(38)) {                                            // 44
        // s refers to P(1), so each change lands in the list.
        std::int32_t& s = m.P(1);
        switch (m.P(0)) {
            case 11:
                if (s >= 14) s += 1;
                break;
            case 13:
            case 14:
            case 15:
            case 29:
                if (s >= 0) s += 1;
                break;
            case 22:
                if (s >= 0) s += 1;
                // With both tests, any value from 0 moves up by 2: 0 becomes 1, then 2, and 3
                // becomes 5. Negative values are unchanged.
                if (s > 0) s += 1;
                break;
            default: break;
        }
    }
    // Kind 17 parameters are padded or trimmed to exactly 10 once more.
    if (v < 915 && m.Is(17)) m.Resize(10);  // 45
}
