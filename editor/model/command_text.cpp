/*
 * Builds the one-line text that the editor's command lists show for a command. DescribeCommand
 * clears the output and picks a builder from the character or item table by the command's list
 * byte and kind. The builder writes a time prefix, then the kind name between ◆ separators, then
 * the settings it reads from the command's parameters and its move or shot part. Names of records,
 * palette entries and variables come through the shared CommandTextSources, so a null source or an
 * index outside a list yields an empty name rather than a failure. Literal words are converted to
 * code page 932 once and then reused by their address.
 */
#include "editor/model/command_text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <unordered_map>

#include "editor/model/cond_text.h"
#include "game/records/cond.h"
#include "game/records/param_binding.h"
#include "game/records/shot_tables.h"

namespace {

// The words of the lines are literals: their converted forms are found by
// address, without hashing the text on every line.
const std::string& Cp(const char* utf8) {
    // The cache is keyed by pointer, not by text, so only pointers to text that never changes,
    // such as literals and table names, may be passed. The stored address assumes the string that
    // Cp932Text returns stays in place.
    static std::unordered_map<const char*, const std::string*> byAddress;
    auto it = byAddress.find(utf8);
    if (it != byAddress.end()) return *it->second;
    const std::string& converted = Cp932Text(utf8);
    byAddress.emplace(utf8, &converted);
    return converted;
}
// Strings from records are converted on each call, without the address cache.
const std::string& Cp(const std::string& utf8) { return Cp932Text(utf8); }

// A shared empty result, so that the name helpers can return a reference on every path.
const std::string kEmpty;

// Entry i of a name list ended by an empty string; empty outside it.
const std::string& Name(const char* const* list, long long i) {
    // The index is checked as a signed value, so a negative parameter falls outside the list.
    const std::vector<std::string>& names = Cp932Table(list);
    return i >= 0 && i < static_cast<long long>(names.size()) ? names[static_cast<std::size_t>(i)] : kEmpty;
}

template <class R>
const std::string& RecordName(const std::vector<R>* records, long long i) {
    if (!records || i < 0 || i >= static_cast<long long>(records->size())) return kEmpty;
    return (*records)[static_cast<std::size_t>(i)].m_strName;
}

// The sources are read again on every call, so a change to them takes effect from the next line
// that is built.
const CommandTextSources& Src() { return CommandTextSourcesInUse(); }

template <class R>
const std::vector<R>* Table(std::vector<R> cDatabase::*table) {
    const cDatabase* db = Src().database;
    return db ? &(db->*table) : nullptr;
}

const std::string& CommonVarName(long long n) { return RecordName(Src().commonVarNames, n); }
const std::string& StageVarName(long long n) {
    return RecordName(Src().stage ? &Src().stage->m_vValInfo : nullptr, n);
}
// Character variable numbers start at 1: number 1 is entry 0 of the list, and number 0 falls
// outside it.
const std::string& CharaVarName(long long n) { return Name(CharaVarNames, n - 1); }

// Outside the table the result is an empty literal, so callers can pass it to Cp without a check.
const char* StatusName(long long i) {
    return i >= 0 && i < static_cast<long long>(std::size(CharaStatusTable)) ? CharaStatusTable[i].name : "";
}
const char* SystemStatusName(long long i) {
    return i >= 0 && i < static_cast<long long>(std::size(SystemStatusTable)) ? SystemStatusTable[i].name : "";
}

// A palette list of the common palette (palette 0) or the stage (palette 1).
template <class R>
const std::vector<R>* PaletteList(long long palette, std::vector<R> cPaletteData::*common,
                                  std::vector<R> cStageData::*stage) {
    // Any other palette value, or a missing source, gives null, and RecordName turns that into an
    // empty name.
    if (palette == 0 && Src().commonPalette) return &(Src().commonPalette->*common);
    if (palette == 1 && Src().stage) return &(Src().stage->*stage);
    return nullptr;
}

void Append(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Formats into a 512-byte stack buffer first. vsnprintf returns the full length it needed, so a
// longer text, say 600 bytes, is formatted again into a 601-byte string. The argument list is
// restarted for the second pass because the first pass consumed it. A formatting error appends
// nothing.
void Append(std::string& out, const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) return;
    if (static_cast<std::size_t>(n) < sizeof buffer) {
        out.append(buffer, static_cast<std::size_t>(n));
        return;
    }
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    va_start(args, format);
    std::vsnprintf(big.data(), big.size(), format, args);
    va_end(args);
    out.append(big.data(), static_cast<std::size_t>(n));
}

// Parameter k; 0 for a parameter the command does not hold.
long long P(const cEdCmd& cmd, std::size_t k) { return k < cmd.m_vnParam.size() ? cmd.m_vnParam[k] : 0; }
// Narrowed by a plain cast, whereas ToInt clamps.
int Pi(const cEdCmd& cmd, std::size_t k) { return static_cast<int>(P(cmd, k)); }

// A command without a move part reads as a default-constructed move, and Shot does the same for
// shots, so the builders need no null checks.
const cEdMove& Move(const cEdCmd& cmd) {
    static const cEdMove none;
    return cmd.m_pMove ? *cmd.m_pMove : none;
}
const cEdShot& Shot(const cEdCmd& cmd) {
    static const cEdShot none;
    return cmd.m_pShot ? *cmd.m_pShot : none;
}

// Shown durations are capped at 9999: frames summing to 12000 show as 9999. ToInt only keeps the
// value within the range of int.
int CapTime(long long total) { return static_cast<int>(std::clamp<long long>(total, INT32_MIN, 9999)); }
int ToInt(long long v) { return static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX)); }

// Yields " ◆ name ◆" after the prefix, because DescribeKindName writes its own separator first.
void Head(std::string& out, const cEdCmd& cmd) {
    DescribeKindName(out, cmd);
    DescribeSeparator(out);
}

// Prefix T: the command's own time.
void HeadT(std::string& out, const cEdCmd& cmd) {
    DescribeTimePrefix(out, cmd, cmd.m_nTime);
    Head(out, cmd);
}
// Prefix Z: no time of its own.
void HeadZ(std::string& out, const cEdCmd& cmd) {
    DescribeTimePrefix(out, cmd, 0);
    Head(out, cmd);
}
// A fixed prefix, appended as it stands.
void HeadFixed(std::string& out, const cEdCmd& cmd, const char* utf8) {
    // The fixed text takes the place of the time prefix, so no parallel mark is added to it.
    out += Cp(utf8);
    Head(out, cmd);
}
// Prefix D(n).
void HeadD(std::string& out, const cEdCmd& cmd, long long duration) {
    // The value is always 0, so the result reads like "0(100)", or "P-0(100)" when the command
    // runs in parallel.
    DescribeTimePair(out, cmd, 0, ToInt(duration));
    Head(out, cmd);
}
// Prefix E for speed mode 2, else T.
void HeadMove(std::string& out, const cEdCmd& cmd) {
    const cEdMove& m = Move(cmd);
    // In mode 2 the command holds a speed and a distance but no time, so the time is estimated.
    // For example, speed 20 and distance 3 in half blocks give "4.0?".
    if (m.m_cTimeMode == 2)
        DescribePrefixText(out, cmd, "%0.1lf?", EstimateMoveTime(m.m_nSpeed, m.m_nDistance, m.m_cDistanceUnit));
    else
        DescribeTimePrefix(out, cmd, cmd.m_nTime);
    Head(out, cmd);
}

void SpeedPart(std::string& out, const cEdCmd& cmd) {
    const cEdMove& m = Move(cmd);
    // Each time mode shows the two values that define it: mode 0 shows time and speed, mode 1 time
    // and distance, mode 2 speed and distance. Mode 0 returns before the unit suffix because it
    // shows no distance. Unit 1 appends "dot" right after the distance number.
    switch (m.m_cTimeMode) {
        case 0: Append(out, " %s%d %s%d", Cp("時").c_str(), cmd.m_nTime, Cp("速").c_str(), m.m_nSpeed); return;
        case 1: Append(out, " %s%d %s%d", Cp("時").c_str(), cmd.m_nTime, Cp("距").c_str(), m.m_nDistance); break;
        case 2: Append(out, " %s%d %s%d", Cp("速").c_str(), m.m_nSpeed, Cp("距").c_str(), m.m_nDistance); break;
        default: return;
    }
    if (m.m_cDistanceUnit == 1) out += "dot";
}

// An axis that is not used prints as "-".
void TargetPoint(std::string& out, const cEdMove& m, bool useX, bool useY) {
    const std::string& word = Cp("目標");
    if (useX && useY)
        Append(out, " %s(%d,%d)", word.c_str(), m.m_nTargetX, m.m_nTargetY);
    else if (useX)
        Append(out, " %s(%d,-)", word.c_str(), m.m_nTargetX);
    else if (useY)
        Append(out, " %s(-,%d)", word.c_str(), m.m_nTargetY);
    else
        Append(out, " %s(-,-)", word.c_str());
}

void DirectionPart(std::string& out, const cEdCmd& cmd, bool alwaysBothTargets) {
    const cEdMove& m = Move(cmd);
    // Mode 0 prints the direction name with any nonzero angle offset appended directly after it.
    // Mode 1 prints the target point. Other modes print nothing.
    if (m.m_cDirMode == 0) {
        Append(out, " %s", Name(DirectionNames, m.m_cDir).c_str());
        if (m.m_nAngle != 0) Append(out, "%d", m.m_nAngle);
    } else if (m.m_cDirMode == 1) {
        // A caller that passes true gets both coordinates whatever the use flags say.
        bool all = alwaysBothTargets;
        TargetPoint(out, m, all || m.m_cUseTargetX, all || m.m_cUseTargetY);
    }
}

// " 「%s %s」" of a number and a name.
void Entry(std::string& out, long long number, const std::string& name) {
    // The number is clamped to int before VarNumberText formats it.
    Append(out, " %s%s %s%s", Cp("「").c_str(), VarNumberText(ToInt(number)).c_str(), name.c_str(),
           Cp("」").c_str());
}

// Builders, by kind.

void Wait(std::string& out, const cEdCmd& cmd) { HeadT(out, cmd); }

void StraightMove(std::string& out, const cEdCmd& cmd) {
    HeadMove(out, cmd);
    DirectionPart(out, cmd, false);
    SpeedPart(out, cmd);
}

void GroundTurnMove(std::string& out, const cEdCmd& cmd) {
    HeadMove(out, cmd);
    SpeedPart(out, cmd);
}

void CircleMove(std::string& out, const cEdCmd& cmd) {
    const cEdMove& m = Move(cmd);
    // Time mode 1 has no time of its own, so the time is estimated from the angles and the speed:
    // end 360, start 0 and speed 10 give 60.0. The distance field holds the end angle here, as the
    // "角 angle～distance" text below shows.
    if (m.m_cTimeMode == 1) {
        DescribePrefixText(out, cmd, "%0.1lf?", EstimateCircleTime(m.m_nDistance, m.m_nAngle, m.m_nSpeed));
        Head(out, cmd);
    } else {
        HeadT(out, cmd);
    }
    // Modes other than 0 and 1 show neither time nor speed, only the angle range.
    if (m.m_cTimeMode == 0) Append(out, " %s%d", Cp("時").c_str(), cmd.m_nTime);
    if (m.m_cTimeMode == 1) Append(out, " %s%d", Cp("速").c_str(), m.m_nSpeed);
    Append(out, " %s%d%s%d", Cp("角").c_str(), m.m_nAngle, Cp("～").c_str(), m.m_nDistance);
}

void TargetMove(std::string& out, const cEdCmd& cmd) {
    HeadMove(out, cmd);
    Append(out, " %s", Name(TargetNames, Move(cmd).m_cTarget).c_str());
    SpeedPart(out, cmd);
}

void OffscreenAvoidMove(std::string& out, const cEdCmd& cmd) {
    HeadMove(out, cmd);
    DirectionPart(out, cmd, true);
    SpeedPart(out, cmd);
}

void ChangeDirection(std::string& out, const cEdCmd& cmd) {
    HeadT(out, cmd);
    Append(out, " %s", Name(FacingChoiceNames, P(cmd, 0)).c_str());
}

void Jump(std::string& out, const cEdCmd& cmd) {
    // The jump's duration is not shown; only "?" appears, with the parallel mark when the command
    // runs in parallel.
    DescribePrefixText(out, cmd, "?");
    Head(out, cmd);
    const std::string& height = Cp("高さ");
    // Parameter 0 picks the height form. Values 0 and 1 show parameter 2, value 2 shows the range
    // from parameter 4 to parameter 2, and other values show no height.
    switch (P(cmd, 0)) {
        case 0:
        case 1: Append(out, " %s%d", height.c_str(), Pi(cmd, 2)); break;
        case 2: Append(out, " %s%d%s%d", height.c_str(), Pi(cmd, 4), Cp("～").c_str(), Pi(cmd, 2)); break;
        default: break;
    }
}

void ShotCmd(std::string& out, const cEdCmd& cmd) {
    HeadT(out, cmd);
    const cEdShot& s = Shot(cmd);
    // The count and clone count print as "count(clones)". The angle offset is appended to the
    // direction name only when it is nonzero.
    Append(out, " %s %s%d(%d)", Name(FormationNames, s.m_cFormation).c_str(), Cp("数").c_str(), s.m_cCount,
           s.m_cCloneCount);
    Append(out, " %s", Name(DirectionNames, s.m_cDir).c_str());
    if (s.m_nAngleOffset != 0) Append(out, "%d", s.m_nAngleOffset);
    Append(out, " %s%d %s%d %s", Cp("速").c_str(), s.m_nSpeed, Cp("威").c_str(), s.m_nPower,
           Name(TrajectoryNames, s.m_cMoveType).c_str());
}

void Sword(std::string& out, const cEdCmd& cmd) {
    HeadT(out, cmd);
    const cEdShot& s = Shot(cmd);
    // Here the shot's move-type field indexes the database's sword types.
    Append(out, " %s %s%d", RecordName(Table(&cDatabase::m_vSwordType), s.m_cMoveType).c_str(), Cp("威").c_str(),
           s.m_nPower);
}

void SummonBlock(std::string& out, const cEdCmd& cmd) {
    HeadT(out, cmd);
    const cEdShot& s = Shot(cmd);
    // Types 0 and 2 name the summoned palette entry, type 1 clears blocks, and any other type
    // shows only the head.
    if (s.m_cBlockSummonType == 0 || s.m_cBlockSummonType == 2) {
        auto* list = PaletteList(s.m_cSummonPalette, &cPaletteData::m_vBlock, &cStageData::m_vPaletteBlock);
        Entry(out, s.m_nSummonEntry, RecordName(list, s.m_nSummonEntry));
    } else if (s.m_cBlockSummonType == 1) {
        Append(out, " %s", Cp("ブロックを消す").c_str());
    }
}

void SummonChara(std::string& out, const cEdCmd& cmd) {
    HeadT(out, cmd);
    const cEdShot& s = Shot(cmd);
    auto* list = PaletteList(s.m_cSummonPalette, &cPaletteData::m_vChara, &cStageData::m_vPaletteChara);
    Entry(out, s.m_nSummonEntry, RecordName(list, s.m_nSummonEntry));
}

void SummonItem(std::string& out, const cEdCmd& cmd) {
    HeadT(out, cmd);
    const cEdShot& s = Shot(cmd);
    auto* list = PaletteList(s.m_cSummonPalette, &cPaletteData::m_vItem, &cStageData::m_vPaletteItem);
    Entry(out, s.m_nSummonEntry, RecordName(list, s.m_nSummonEntry));
}

void FlowControl(std::string& out, const cEdCmd& cmd) {
    HeadZ(out, cmd);
    // The parameters are read as subject 3, target 1 and operation 0. Target 2 also names the ID
    // taken from parameter 2.
    Append(out, " %s %s %s %s %s", Name(WhoNames, P(cmd, 3)).c_str(), Cp("の").c_str(),
           Name(FlowsOperatedNames, P(cmd, 1)).c_str(), Cp("を").c_str(), Name(FlowOperationNames, P(cmd, 0)).c_str());
    if (P(cmd, 1) == 2) Append(out, " (ID:%s)", Name(FlowIdNames, P(cmd, 2)).c_str());
    // The marker appears only when the command holds a condition list whose use flag is set.
    if (cmd.m_pCondList && cmd.m_pCondList->m_cUseCond) out += Cp("  ★条件あり★");
}

void NameOnly(std::string& out, const cEdCmd& cmd) { HeadZ(out, cmd); }

void GameWait(std::string& out, const cEdCmd& cmd) {
    // The time shown is parameter 0, not the command's own time.
    DescribeTimePrefix(out, cmd, Pi(cmd, 0));
    Head(out, cmd);
}

// The display-time prefix of messages and pictures: 0 "?", 1 "P-0(∞)", 2 a
// duration, other values none.
void ShowTimeHead(std::string& out, const cEdCmd& cmd, long long mode, long long duration) {
    switch (mode) {
        case 0: HeadFixed(out, cmd, "?"); return;
        case 1: HeadFixed(out, cmd, "P-0(∞)"); return;
        case 2: HeadD(out, cmd, duration); return;
        default: Head(out, cmd); return;
    }
}

void Message(std::string& out, const cEdCmd& cmd) {
    // A nonzero parameter 15 makes the command erase the message. It is shown with the fixed "P-0"
    // prefix and no text.
    if (P(cmd, 15)) {
        HeadFixed(out, cmd, "P-0");
        Append(out, " %s", Cp("メッセージの消去").c_str());
        return;
    }
    ShowTimeHead(out, cmd, P(cmd, 6), P(cmd, 7));
    out += ' ';
    // The stored text is appended as it is, with no conversion.
    out += cmd.m_sText;
}

void Warp(std::string& out, const cEdCmd& cmd) {
    HeadZ(out, cmd);
    const cEdMove& m = Move(cmd);
    Append(out, " %s", Name(WarpDirModeNames, m.m_cDirMode).c_str());
    // Modes 0 to 4 show a direction and a distance. Mode 5 shows a coordinate type and a target
    // point, with unused axes as "-". Other modes show only the mode name.
    if (m.m_cDirMode >= 0 && m.m_cDirMode <= 4) {
        Append(out, " %s %s%d", Name(DirectionNames, m.m_cDir).c_str(), Cp("距").c_str(), m.m_nDistance);
    } else if (m.m_cDirMode == 5) {
        const char* coord = Name(CoordTypeNames, m.m_cTargetCoord).c_str();
        if (m.m_cUseTargetX && m.m_cUseTargetY)
            Append(out, " %s (%d,%d)", coord, m.m_nTargetX, m.m_nTargetY);
        else if (m.m_cUseTargetX)
            Append(out, " %s (%d,-)", coord, m.m_nTargetX);
        else if (m.m_cUseTargetY)
            Append(out, " %s (-,%d)", coord, m.m_nTargetY);
        else
            Append(out, " %s (-,-)", coord);
    }
}

void SetTarget(std::string& out, const cEdCmd& cmd) {
    HeadZ(out, cmd);
    Append(out, " %s %s %s %s", Name(TargetNames, P(cmd, 0)).c_str(), Cp("を").c_str(),
           Name(TargetChoiceNames, P(cmd, 1)).c_str(), Cp("にする").c_str());
}

// " 「%s %s」" of a common (scope 0) or stage (scope 1) variable.
void Variable(std::string& out, long long scope, long long number) {
    // Scopes other than 0 and 1 append nothing.
    if (scope == 0) Entry(out, number, CommonVarName(number));
    if (scope == 1) Entry(out, number, StageVarName(number));
}

// A status operand of a character (subjects 0..4) or of the system (5):
// " %s の 「%s」" for a character variable, " %s の %s" (with " (%s)" for
// the coordinates) for a status, " %s" for a system status.
void StatusOperand(std::string& out, long long subject, long long item, long long varNumber, long long coord) {
    // Item 0 is a character variable named from varNumber. Items 6 and 7 also name the coordinate
    // type. Subjects outside 0..5 append nothing.
    if (subject >= 0 && subject <= 4) {
        const std::string& who = Name(WhoNames, subject);
        if (item == 0) {
            Append(out, " %s %s %s%s%s", who.c_str(), Cp("の").c_str(), Cp("「").c_str(),
                   CharaVarName(varNumber).c_str(), Cp("」").c_str());
            return;
        }
        Append(out, " %s %s %s", who.c_str(), Cp("の").c_str(), Cp(StatusName(item)).c_str());
        if (item == 6 || item == 7) Append(out, " (%s)", Name(CoordTypeNames, coord).c_str());
    } else if (subject == 5) {
        Append(out, " %s", Cp(SystemStatusName(item)).c_str());
    }
}

void ChangeStatus(std::string& out, const cEdCmd& cmd) {
    HeadZ(out, cmd);
    const std::string& wo = Cp("を");
    // Parameter 0 picks the left side. Value 1 is a common or stage variable (scope in parameter
    // 1, number in parameter 2). Value 0 is a status operand (subject 3, item 4, variable 2,
    // coordinate 18). Any other value leaves just the head before the operator.
    if (P(cmd, 0) == 1) {
        if (P(cmd, 1) == 0 || P(cmd, 1) == 1) {
            Variable(out, P(cmd, 1), P(cmd, 2));
            out += wo;
        }
    } else if (P(cmd, 0) == 0) {
        long long subject = P(cmd, 3);
        if (subject >= 0 && subject <= 5) {
            StatusOperand(out, subject, P(cmd, 4), P(cmd, 2), P(cmd, 18));
            // "を" follows directly after an operand that ends in "」", as variables do, and takes a
            // space after a plain name.
            if (subject <= 4 && P(cmd, 4) == 0)
                out += wo;
            else
                Append(out, " %s", wo.c_str());
        }
    }
    Append(out, " %s", Name(ArithmeticNames, P(cmd, 5)).c_str());
    // Parameter 6 picks the right side. Value 0 is the constant in parameter 7. Value 1 is the
    // range from parameter 8 to parameter 9. Value 2 is another status operand (subject 12, item
    // 13, variable 11, coordinate 19). Value 3 is a variable (scope 10, number 11).
    switch (P(cmd, 6)) {
        case 0: Append(out, " %d", Pi(cmd, 7)); break;
        case 1: Append(out, " %d%s%d", Pi(cmd, 8), Cp("～").c_str(), Pi(cmd, 9)); break;
        case 2: StatusOperand(out, P(cmd, 12), P(cmd, 13), P(cmd, 11), P(cmd, 19)); break;
        case 3: Variable(out, P(cmd, 10), P(cmd, 11)); break;
        default: break;
    }
    // A nonzero parameter 14 appends "%" to the line.
    if (P(cmd, 14)) out += '%';
}

// Value text v of a flag entry, empty outside it.
const std::string& FlagValue(const FlagEntry& flag, long long v) {
    // A negative value, such as flag 5 at value 0, gives empty text.
    if (v < 0 || v >= static_cast<long long>(flag.valueNames.size())) return kEmpty;
    return Cp(flag.valueNames[static_cast<std::size_t>(v)]);
}
const FlagEntry* FlagAt(const std::vector<FlagEntry>& table, long long i) {
    return i >= 0 && i < static_cast<long long>(table.size()) ? &table[static_cast<std::size_t>(i)] : nullptr;
}

void ChangeStatus2(std::string& out, const cEdCmd& cmd) {
    HeadZ(out, cmd);
    // Parameters 0, 1 and 2 are the subject, the flag and the value. Subjects 0..4 read the
    // character flag table, where the values of flag 5 start at 1, so value 1 shows value name 0.
    // Subject 5 reads the spare flag table. Other subjects show only the head.
    long long subject = P(cmd, 0), flag = P(cmd, 1), value = P(cmd, 2);
    const std::string& wo = Cp("を");
    const std::string& suru = Cp("にする");
    if (subject >= 0 && subject <= 4) {
        const FlagEntry* f = FlagAt(CharaFlagTable, flag);
        Append(out, " %s %s %s %s", Name(WhoNames, subject).c_str(), Cp("の").c_str(), f ? Cp(f->name).c_str() : "",
               wo.c_str());
        const std::string& text = f ? FlagValue(*f, flag == 5 ? value - 1 : value) : kEmpty;
        Append(out, " %s %s", text.c_str(), suru.c_str());
    } else if (subject == 5) {
        const FlagEntry* f = FlagAt(SpareFlagTable, flag);
        Append(out, " %s %s %s %s", f ? Cp(f->name).c_str() : "", wo.c_str(), f ? FlagValue(*f, value).c_str() : "",
               suru.c_str());
    }
}

void Vanish(std::string& out, const cEdCmd& cmd) {
    HeadZ(out, cmd);
    const std::string& what = Name(VanishWhatNames, P(cmd, 0));
    // Kinds 0 and 1 add the range from parameter 2 and the faction number from parameter 1.
    if (P(cmd, 0) == 0 || P(cmd, 0) == 1)
        Append(out, " %s %s %s%d", what.c_str(), Name(VanishRangeNames, P(cmd, 2)).c_str(), Cp("対象勢力").c_str(),
               Pi(cmd, 1));
    else
        Append(out, " %s", what.c_str());
}

void GetItem(std::string& out, const cEdCmd& cmd) {
    HeadT(out, cmd);
    // Parameter 0 is the palette (0 common, 1 stage) and parameter 1 is the entry.
    auto* list = PaletteList(P(cmd, 0), &cPaletteData::m_vItem, &cStageData::m_vPaletteItem);
    Entry(out, P(cmd, 1), RecordName(list, P(cmd, 1)));
}

void ChangeBaseAnimeSet(std::string& out, const cEdCmd& cmd) {
    HeadZ(out, cmd);
    Append(out, " %s", RecordName(Table(&cDatabase::m_vAnimeSet), P(cmd, 0)).c_str());
}

template <class R>
const R* RecordAt(const std::vector<R>* records, long long i) {
    if (!records || i < 0 || i >= static_cast<long long>(records->size())) return nullptr;
    return &(*records)[static_cast<std::size_t>(i)];
}

void RunAnime(std::string& out, const cEdCmd& cmd) {
    auto* animes = Table(&cDatabase::m_vAnime);
    const std::string& name = RecordName(animes, P(cmd, 0));
    // A nonzero parameter 1 ends the animation, which is shown with "P-0" and no duration.
    if (P(cmd, 1)) {
        HeadFixed(out, cmd, "P-0");
        Append(out, " %s %s", name.c_str(), Cp("を 終了").c_str());
        return;
    }
    // The duration is the sum of the pattern times, kept in long long until CapTime. Patterns of
    // 30, 30 and 40 give "0(100)".
    long long total = 0;
    if (const cEdAnime* a = RecordAt(animes, P(cmd, 0)))
        for (const auto& pattern : a->m_vPattern) total += pattern.m_nTime;
    HeadD(out, cmd, CapTime(total));
    Append(out, " %s", name.c_str());
}

void RunEffect(std::string& out, const cEdCmd& cmd) {
    // Effect 0 means erasing. Any other number sums its frame times, as RunAnime does.
    if (P(cmd, 0) == 0) {
        HeadFixed(out, cmd, "P-0");
        Append(out, " %s", Cp("エフェクトの消去").c_str());
        return;
    }
    auto* effects = Table(&cDatabase::m_vEffect);
    long long total = 0;
    if (const cEdEffect* e = RecordAt(effects, P(cmd, 0)))
        for (const auto& frame : e->m_vFrame) total += frame.m_nTime;
    HeadD(out, cmd, CapTime(total));
    Append(out, " %s", RecordName(effects, P(cmd, 0)).c_str());
}

template <class R>
void RunTableEffect(std::string& out, const cEdCmd& cmd, const std::vector<R>* effects) {
    // The duration is the record's first parameter, doubled when parameter 1 is 2: a value of 15
    // shows "0(30)". Entry 0 still gets this head but shows "なし". A nonzero parameter 1 adds its
    // direction name, and a nonzero parameter 2 adds the loop mark.
    long long n = 0;
    if (const R* e = RecordAt(effects, P(cmd, 0))) n = e->m_nParam[0];
    if (P(cmd, 1) == 2) n *= 2;
    HeadD(out, cmd, n);
    if (P(cmd, 0) == 0) {
        Append(out, " %s", Cp("なし").c_str());
        return;
    }
    Append(out, " %s", RecordName(effects, P(cmd, 0)).c_str());
    if (P(cmd, 1) != 0) Append(out, " %s", Name(RunDirectionNames, P(cmd, 1)).c_str());
    if (P(cmd, 2)) Append(out, " %s", Cp("ループ実行").c_str());
}

void RunCharaEffect(std::string& out, const cEdCmd& cmd) {
    RunTableEffect(out, cmd, Table(&cDatabase::m_vCharaEffect));
}
void RunScrEffect(std::string& out, const cEdCmd& cmd) { RunTableEffect(out, cmd, Table(&cDatabase::m_vScrEffect)); }

void ShowPicture(std::string& out, const cEdCmd& cmd) {
    if (P(cmd, 0) == 0) {
        HeadFixed(out, cmd, "P-0");
        Append(out, " %s", Cp("ピクチャーの消去").c_str());
        return;
    }
    // Picture 0 erases. Otherwise parameters 8 and 9 give the display mode and the duration.
    ShowTimeHead(out, cmd, P(cmd, 8), P(cmd, 9));
    Append(out, " %s", RecordName(Table(&cDatabase::m_vPicture), P(cmd, 0)).c_str());
}

void ChangeScreenColor(std::string& out, const cEdCmd& cmd) {
    // With parameter 6 set, the duration is parameter 5 times parameter 7, so 20 and 3 show
    // "0(60)". When parameter 4 is set, the line shows only the restore text.
    HeadD(out, cmd, P(cmd, 6) ? P(cmd, 5) * P(cmd, 7) : P(cmd, 5));
    if (P(cmd, 4)) {
        Append(out, " %s", Cp("元に戻す").c_str());
        return;
    }
    Append(out, " R%d G%d B%d %d%%", Pi(cmd, 0), Pi(cmd, 1), Pi(cmd, 2), Pi(cmd, 3));
    if (P(cmd, 6)) Append(out, " %s %d", Cp("瞬間表示 ×").c_str(), Pi(cmd, 7));
}

void ChangeBackground(std::string& out, const cEdCmd& cmd) {
    HeadZ(out, cmd);
    Append(out, " %d%s %s %s", Pi(cmd, 0), Cp("番").c_str(), Cp("を").c_str(), Name(ShowNames, P(cmd, 1)).c_str());
}

void PlaySound(std::string& out, const cEdCmd& cmd) {
    HeadZ(out, cmd);
    Append(out, " %s", RecordName(Table(&cDatabase::m_vSound), P(cmd, 0)).c_str());
}

void PlayBgm(std::string& out, const cEdCmd& cmd) {
    HeadZ(out, cmd);
    Append(out, " %s", RecordName(Table(&cDatabase::m_vBgm), P(cmd, 0)).c_str());
}

void RunCode(std::string& out, const cEdCmd& cmd) {
    HeadZ(out, cmd);
    out += ' ';
    out += cmd.m_sText;
}

void Arrange(std::string& out, const cEdCmd& cmd) {
    HeadZ(out, cmd);
    long long kind = P(cmd, 0);
    // Parameter 0 names a command kind. A kind outside the binding table, or one with no bindings,
    // is reported as invalid instead of being named.
    bool listed = kind >= 0 && kind < static_cast<long long>(ParamBindingTable.size()) &&
                  !ParamBindingTable[static_cast<std::size_t>(kind)].empty();
    if (!listed) {
        Append(out, " %s", Cp("※不正です。設定を見直して下さい。").c_str());
        return;
    }
    const auto& list = ParamBindingTable[static_cast<std::size_t>(kind)];
    long long at = P(cmd, 1);
    // Parameter 1 indexes the kind's bindings; outside them the parameter name is empty.
    const std::string& param =
        at >= 0 && at < static_cast<long long>(list.size()) ? Cp(list[static_cast<std::size_t>(at)].name) : kEmpty;
    // The kind name is looked up only below kCommandKindCount.
    const char* kindName = kind < kCommandKindCount ? CommandKindTable[static_cast<std::size_t>(kind)].name : "";
    Append(out, " %s %s%s%s %s %s %s", Cp("次の").c_str(), Cp("「").c_str(), Cp(kindName).c_str(), Cp("」").c_str(),
           Cp("の").c_str(), param.c_str(), Name(ArithmeticNames, P(cmd, 2)).c_str());
    // Parameter 3 picks the operand. Values 0 and 1 also serve as the variable scope. Value 2 is a
    // character variable, which counts from 1.
    switch (P(cmd, 3)) {
        case 0:
        case 1: Variable(out, P(cmd, 3), P(cmd, 4)); break;
        case 2: Entry(out, P(cmd, 4), CharaVarName(P(cmd, 4))); break;
        default: break;
    }
}

void Loop(std::string& out, const cEdCmd& cmd) {
    HeadZ(out, cmd);
    // Parameter 1 is the number of following commands and parameter 0 is the repeat count.
    Append(out, " %s %d %s %d %s", Cp("後続").c_str(), Pi(cmd, 1), Cp("個のコマンドを").c_str(), Pi(cmd, 0),
           Cp("回繰り返す").c_str());
}

}  // namespace

// One instance serves the whole process. Callers may repoint its members, and the builders read
// them again for each line.
CommandTextSources& CommandTextSourcesInUse() {
    static CommandTextSources sources;
    return sources;
}

const std::array<CommandDescriber, kCommandKindCount>& CharaCommandDescribers() {
    // Indexed by character kind, with entry 0 null. Several kinds share a builder: 1 and 8 use
    // Wait, 5 and 6 use TargetMove, and 17 and 26 use NameOnly.
    static const std::array<CommandDescriber, kCommandKindCount> table = {
        nullptr,        Wait,           StraightMove,  GroundTurnMove, CircleMove,     TargetMove,
        TargetMove,     OffscreenAvoidMove, Wait,      ChangeDirection, Jump,          ShotCmd,
        Sword,          SummonBlock,    SummonChara,   SummonItem,     FlowControl,    NameOnly,
        GameWait,       Message,        Warp,          SetTarget,      ChangeStatus,   ChangeStatus2,
        Vanish,         GetItem,        NameOnly,      ChangeBaseAnimeSet, RunAnime,   RunEffect,
        RunCharaEffect, RunScrEffect,   ShowPicture,   ChangeScreenColor, ChangeBackground, PlaySound,
        PlayBgm,        RunCode,        Arrange,       Loop,
    };
    return table;
}

const std::array<CommandDescriber, kItemCommandKindCount>& ItemCommandDescribers() {
    // Built once. Entry 0 stays null, kind 1 shows the name only, and each later item kind k
    // reuses the character builder at k + kItemKindOffset. Those builders still read the kind name
    // from the item table, because DescribeKindName goes by the command's list byte.
    static const std::array<CommandDescriber, kItemCommandKindCount> table = [] {
        std::array<CommandDescriber, kItemCommandKindCount> t{};
        t[1] = NameOnly;
        for (int k = 2; k < kItemCommandKindCount; ++k) t[k] = CharaCommandDescribers()[k + kItemKindOffset];
        return t;
    }();
    return table;
}

// Any nonzero list byte selects the item table. A kind outside its table, or a null entry such as
// kind 0, leaves the output empty.
void DescribeCommand(std::string& out, const cEdCmd& cmd) {
    out.clear();
    int kind = cmd.m_cCmdKind;
    CommandDescriber build = nullptr;
    if (cmd.m_cItemCmd == 0) {
        if (kind >= 0 && kind < kCommandKindCount) build = CharaCommandDescribers()[kind];
    } else if (kind >= 0 && kind < kItemCommandKindCount) {
        build = ItemCommandDescribers()[kind];
    }
    if (build) build(out, cmd);
}

void DescribeTimePrefix(std::string& out, const cEdCmd& cmd, int value) {
    Append(out, cmd.m_cParallel == 1 ? "P-%d" : "%d", value);
}

void DescribeTimePair(std::string& out, const cEdCmd& cmd, int value, int duration) {
    Append(out, cmd.m_cParallel == 1 ? "P-%d(%d)" : "%d(%d)", value, duration);
}

// Formats into 256 bytes and appends at most 255 of them, so a longer text is cut off rather than
// reallocated. "P-" is added even when formatting fails.
void DescribePrefixText(std::string& out, const cEdCmd& cmd, const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (cmd.m_cParallel == 1) out += "P-";
    if (n > 0) out.append(buffer, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buffer - 1));
}

void DescribeKindName(std::string& out, const cEdCmd& cmd) {
    // The separator comes before the name, giving " ◆ name". A kind outside its table still gets
    // the separator and the space, with no name.
    DescribeSeparator(out);
    const KindEntry* entry = nullptr;
    int kind = cmd.m_cCmdKind;
    if (cmd.m_cItemCmd == 0) {
        if (kind >= 0 && kind < kCommandKindCount) entry = &CommandKindTable[static_cast<std::size_t>(kind)];
    } else if (kind >= 0 && kind < kItemCommandKindCount) {
        entry = &ItemCommandKindTable[static_cast<std::size_t>(kind)];
    }
    out += ' ';
    if (entry) out += Cp(entry->name);
}

void DescribeSeparator(std::string& out) { out += Cp(" ◆"); }

double EstimateMoveTime(int speed, int distance, int unit) {
    // Speed 0 returns 0 rather than dividing by zero.
    if (speed == 0) return 0.0;
    double dots = unit == 1 ? distance : distance * 16.0;
    return dots / (speed / 10.0) / 6.0;
}

double EstimateCircleTime(int endAngle, int startAngle, int speed) {
    if (speed == 0) return 0.0;
    // End 360, start 0 and speed 10 give 360 / 10 × 10 / 6 = 60.0. A start above the end gives a
    // negative time.
    return static_cast<double>(endAngle - startAngle) / speed * 10.0 / 6.0;
}
