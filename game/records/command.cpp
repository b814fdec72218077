/*
 * Implements the command record: deep copying and swapping of its optional parts and carried
 * flows, reading and writing, and clamping of references. Read takes the fixed fields, then the
 * move, shot and condition-list parts, the flows and the parameters; only after all of that does
 * it migrate older versions, check the kind, drop test-play flows and validate. Write validates
 * first, so the file gets clamped values. CharaKind maps plain and item kinds into one numbering,
 * so Validate, ValidateRefs and CreateKindParts each test a single set of kind numbers. ToDirCode
 * turns a stored direction choice into an executor direction code.
 */
#include "game/records/command.h"

#include <utility>

#include "engine/core/checked_access.h"
#include "game/records/action_tables.h"
#include "game/records/command_refs.h"
#include "game/records/flow.h"
#include "game/records/record_lists.h"

namespace {

// The target gets a part of its own with the source's content, or none.
template <class T>
void CopyPart(std::shared_ptr<T>& target, const std::shared_ptr<T>& source) {
    // A null source leaves the target null, which is how a command without that part is
    // represented.
    if (!source) {
        target.reset();
        return;
    }
    // A target shared with another owner is replaced by a new object, so the copy never changes
    // the other holder's part. A target held only here is reused.
    if (!target || target.use_count() > 1) target = std::make_shared<T>();
    *target = *source;
}

// Flows carry commands that carry flows: data of this system nests them a
// level or two, so a file nested deeper than this is damaged, not read until
// the stack runs out.
constexpr int kMaxFlowNesting = 64;

void ReadCarriedFlows(std::vector<cEdFlow>& flows, DataFile* file) {
    // The depth is per thread and counts nested flow reads, since reading a flow's commands
    // reaches this function again. At 64 the file is marked damaged and these flows stay unread.
    static thread_local int depth = 0;
    if (depth >= kMaxFlowNesting) {
        file->MarkDamaged();
        return;
    }
    ++depth;
    ReadRecordVector(flows, file);
    // The decrement after the read lets sibling flow lists at the same level start from the same
    // depth.
    --depth;
}

}  // namespace

cEdCmd::cEdCmd() { SetDefaults(); }

// After the deep copy of the members, the fields are registered again so that the registered
// addresses are this object's own members.
cEdCmd::cEdCmd(const cEdCmd& other) : cSaveRecord(other) {
    CopyMembers(other);
    RegisterFields(DataVersion);
}

cEdCmd& cEdCmd::operator=(const cEdCmd& other) {
    if (this != &other) {
        // Through a copy, so that a command can be assigned from one it holds.
        cEdCmd copy(other);
        cSaveRecord::operator=(other);
        // The swap hands this object the copy's parts and releases its old ones when the copy is
        // destroyed.
        SwapMembers(copy);
        RegisterFields(DataVersion);
    }
    return *this;
}

// The base is copied from other, then other's members are swapped in, so other ends up with this
// object's default-initialized members.
cEdCmd::cEdCmd(cEdCmd&& other) noexcept : cSaveRecord(other) {
    SwapMembers(other);
    RegisterFields(DataVersion);
}

cEdCmd& cEdCmd::operator=(cEdCmd&& other) noexcept {
    if (this != &other) {
        // Moving into a temporary and swapping means this object's previous members are destroyed
        // with the temporary.
        cEdCmd taken(std::move(other));
        SwapMembers(taken);
    }
    return *this;
}

cEdCmd::~cEdCmd() = default;

void cEdCmd::CopyMembers(const cEdCmd& o) {
    m_cItemCmd = o.m_cItemCmd;
    m_cCmdKind = o.m_cCmdKind;
    m_vnParam = o.m_vnParam;
    m_sText = o.m_sText;
    CopyPart(m_pMove, o.m_pMove);
    CopyPart(m_pShot, o.m_pShot);
    CopyPart(m_pCondList, o.m_pCondList);
    m_nTime = o.m_nTime;
    m_nTimeClone = o.m_nTimeClone;
    m_cParallel = o.m_cParallel;
    m_nSound = o.m_nSound;
    m_cSoundOnScreen = o.m_cSoundOnScreen;
    m_nAnime = o.m_nAnime;
    CopyRecordVector(m_vFlow, o.m_vFlow);
}

void cEdCmd::SwapMembers(cEdCmd& o) {
    std::swap(m_cItemCmd, o.m_cItemCmd);
    std::swap(m_cCmdKind, o.m_cCmdKind);
    std::swap(m_vnParam, o.m_vnParam);
    std::swap(m_sText, o.m_sText);
    std::swap(m_pMove, o.m_pMove);
    std::swap(m_pShot, o.m_pShot);
    std::swap(m_nTime, o.m_nTime);
    std::swap(m_nTimeClone, o.m_nTimeClone);
    std::swap(m_cParallel, o.m_cParallel);
    std::swap(m_nSound, o.m_nSound);
    std::swap(m_cSoundOnScreen, o.m_cSoundOnScreen);
    std::swap(m_nAnime, o.m_nAnime);
    std::swap(m_pCondList, o.m_pCondList);
    std::swap(m_vFlow, o.m_vFlow);
}

void cEdCmd::SetDefaults() {
    Reset();
    m_pMove.reset();
    m_pShot.reset();
    m_pCondList.reset();
    m_cSoundOnScreen = 1;
}

void cEdCmd::RegisterFields(std::uint32_t) {
    ClearFields();
    AddChar(&m_cItemCmd);
    AddChar(&m_cCmdKind);
    AddShort(&m_nTime);
    AddShort(&m_nTimeClone);
    AddChar(&m_cParallel);
    AddShort(&m_nSound);
    AddChar(&m_cSoundOnScreen);
    AddShort(&m_nAnime);
    AddString(&m_sText);
}

void cEdCmd::Read(DataFile* file) {
    cSaveRecord::Read(file);
    ReadOptionalPart(m_pMove, file);
    ReadOptionalPart(m_pShot, file);
    // The condition-list part is stored only from version 764. For kind 16, migration rule 28
    // creates one for older files.
    if (FileVersion >= 764) ReadOptionalPart(m_pCondList, file);
    ReadCarriedFlows(m_vFlow, file);
    ReadNumberList(m_vnParam, file);
    // Stopping at the first damage keeps migration and validation away from a partly read record.
    if (file->Damaged()) return;
    if (FileVersion < kCurrentDataVersion) {
        Migrate(FileVersion, file);
        if (file->Damaged()) return;
    }
    // After migration, a kind outside its table gives -1, and the file is marked damaged instead
    // of the parameters being sized.
    if (ParamCount() < 0) {
        file->MarkDamaged();
        return;
    }
    if (DropsTestPlayFlows()) RemoveTestPlayFlows(m_vFlow);
    Validate();
}

void cEdCmd::Write(DataFile* file) {
    Validate();
    cSaveRecord::Write(file);
    WriteOptionalPart(m_pMove, file);
    WriteOptionalPart(m_pShot, file);
    WriteOptionalPart(m_pCondList, file);
    WriteRecordVector(m_vFlow, file);
    WriteNumberList(m_vnParam, file);
}

int cEdCmd::CharaKind() const {
    // Item kinds 0 and 1 give -1. Valid item kinds from 2 are moved up by kItemKindOffset into the
    // character numbering.
    if (IsItemCmd()) return m_cCmdKind >= 2 && m_cCmdKind < kItemCommandKindCount ? m_cCmdKind + kItemKindOffset : -1;
    return m_cCmdKind >= 0 && m_cCmdKind < kCommandKindCount ? m_cCmdKind : -1;
}

int cEdCmd::ParamCount() const {
    if (IsItemCmd())
        return m_cCmdKind >= 0 && m_cCmdKind < kItemCommandKindCount ? ItemCommandKindTable[m_cCmdKind].params : -1;
    return m_cCmdKind >= 0 && m_cCmdKind < kCommandKindCount ? CommandKindTable[m_cCmdKind].params : -1;
}

void cEdCmd::Validate() {
    // An invalid animation or sound index falls back to 0.
    if (!ValidDbIndex(DbTable::Anime, m_nAnime)) m_nAnime = 0;
    if (!ValidDbIndex(DbTable::Sound, m_nSound)) m_nSound = 0;
    // Sizing comes before the switch, so the parameters read below exist at the kind's count.
    SizeParams();

    auto p = [this](int i) -> std::int32_t& { return VectorAt(m_vnParam, i); };
    // Parameter 0 names an entry of a database table.
    auto clampFirst = [&](DbTable table) {
        // An invalid first parameter becomes 1. Case 27, by contrast, falls back to 0.
        if (!ValidDbIndex(table, p(0))) p(0) = 1;
    };
    switch (CharaKind()) {
        case 12:
            // A sword without its shot part has no sword type to check; with
            // no sword types at all the time stays as it is.
            if (m_pShot) {
                if (!ValidDbIndex(DbTable::SwordType, m_pShot->m_cMoveType)) m_pShot->m_cMoveType = 0;
                // The second test runs after the reset to 0, so m_nTime comes from the sword type
                // only if the type is valid. For example, with no sword types at all, type 5
                // becomes 0, stays invalid, and m_nTime is kept.
                if (ValidDbIndex(DbTable::SwordType, m_pShot->m_cMoveType)) m_nTime = GetSwordTime(m_pShot->m_cMoveType);
            }
            break;
        case 26:
            // Parameter 1 is checked as a character bitmap only when parameter 0 is 4.
            if (p(0) == 4 && !ValidDbIndex(DbTable::CharaBitmap, p(1))) p(1) = 1;
            break;
        case 27:
            if (!ValidDbIndex(DbTable::AnimeSet, p(0))) p(0) = 0;
            break;
        case 28: clampFirst(DbTable::Anime); break;
        case 29: clampFirst(DbTable::Effect); break;
        case 30: clampFirst(DbTable::CharaEffect); break;
        case 31: clampFirst(DbTable::ScreenEffect); break;
        case 32: clampFirst(DbTable::Picture); break;
        case 35: clampFirst(DbTable::Sound); break;
        case 36: clampFirst(DbTable::Bgm); break;
        default: break;
    }
    // Each carried flow validates its own commands in turn.
    for (cEdFlow& flow : m_vFlow) flow.Validate();
}

void cEdCmd::ValidateRefs() {
    int kind = CharaKind();
    if ((kind == 11 || kind == 12) && m_pShot) {
        int pal = m_pShot->m_cItemPalette;
        // Palette value 1 is checked against the common palette and 2 against the stage palette.
        // An invalid item clears both the palette and the item to 0. Palette 0 is not checked.
        if ((pal == 1 || pal == 2) &&
            !ValidPaletteIndex(pal == 1 ? kCommonPalette : kStagePalette, PaletteList::Item, m_pShot->m_nItem)) {
            m_pShot->m_cItemPalette = 0;
            m_pShot->m_nItem = 0;
        }
    }
    if (kind >= 13 && kind <= 15 && m_pShot) {
        PaletteList list = kind == 13 ? PaletteList::Block : kind == 14 ? PaletteList::Chara : PaletteList::Item;
        int pal = m_pShot->m_cSummonPalette;
        // Here the palette field holds kCommonPalette or kStagePalette directly, and an invalid
        // entry becomes 1.
        if ((pal == kCommonPalette || pal == kStagePalette) && !ValidPaletteIndex(pal, list, m_pShot->m_nSummonEntry))
            m_pShot->m_nSummonEntry = 1;
    }
    // The size test guards VectorAt, because this can run on parameters that were not sized to the
    // kind.
    if (kind == 25 && m_vnParam.size() >= 2) {
        std::int32_t pal = VectorAt(m_vnParam, 0);
        if ((pal == kCommonPalette || pal == kStagePalette) &&
            !ValidPaletteIndex(pal, PaletteList::Item, VectorAt(m_vnParam, 1)))
            VectorAt(m_vnParam, 1) = 1;
    }
    for (cEdFlow& flow : m_vFlow) flow.ValidateCmdRefs();
}

bool KindUsesMove(int k) { return (k >= 2 && k <= 7) || k == 20; }
bool KindUsesShot(int k) { return k >= 11 && k <= 15; }
bool KindUsesCondList(int k) { return k == 16; }

void cEdCmd::CreateKindParts() {
    int kind = CharaKind();
    // Only missing parts are created. Existing parts, and parts that belong to other kinds, stay
    // as they are.
    if (KindUsesMove(kind) && !m_pMove) NewMove();
    if (KindUsesShot(kind) && !m_pShot) NewShot();
    if (KindUsesCondList(kind) && !m_pCondList) NewCondList();
}

int cEdCmd::NewMove() {
    m_pMove = std::make_shared<cEdMove>();
    return 1;
}

int cEdCmd::NewShot() {
    m_pShot = std::make_shared<cEdShot>();
    return 1;
}

int cEdCmd::NewCondList() {
    m_pCondList = std::make_shared<cCondList>();
    return 1;
}

void cEdCmd::SizeParams() {
    int count = ParamCount();
    // A count of -1 leaves the list unchanged.
    if (count >= 0) m_vnParam.resize(static_cast<std::size_t>(count), 0);
}

int ToDirCode(int choice, int sw, int facingRight, std::optional<std::uint32_t> replayVersion) {
    // Entries 0 and 9 are reached only when the facing test below does not apply. For choice 9,
    // that is when nineFaces is false, and the result is 0.
    static const int kCodes[10] = {0, 2, 3, 6, 7, 8, 9, 10, 11, 0};
    if (choice < 0 || choice > 9) return 0;
    int facing = facingRight ? 3 : 2;
    bool nineFaces;
    // For replay versions 778 and 779, choice 9 gives the facing. For replays at 777 or below it
    // gives 0. Otherwise sw decides. Example: choice 9, sw 1, no replay gives nineFaces false, so
    // the result is kCodes[9], which is 0.
    if (replayVersion && (*replayVersion == 778 || *replayVersion == 779))
        nineFaces = true;
    else if (replayVersion && *replayVersion <= 777)
        nineFaces = false;
    else
        nineFaces = sw == 0;
    if (choice == 0 || (choice == 9 && nineFaces)) return facing;
    return kCodes[choice];
}
