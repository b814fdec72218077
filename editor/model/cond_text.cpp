/*
 * Builds the one-line, code page 932 text that the condition lists show for each condition, and
 * keeps cached code page 932 forms of the UTF-8 vocabularies it reads. CondText writes the kind's
 * name, then passes control to a formatter for that kind; the status and flag kinds use StatusText
 * and FlagText, which look subjects up in the list that BuildSubjectList makes from the source's
 * subject set. Every name lookup goes through a bounds-checked helper that yields the shared empty
 * string, so a stray index only shortens the line. Formats are written in UTF-8 and converted once
 * through Cp932Text before vsnprintf, so string arguments must already be in code page 932.
 */
#include "editor/model/cond_text.h"

#include <cstdarg>
#include <cstdio>
#include <map>
#include <utility>

#include "game/records/action_tables.h"
#include "platform/sys/text.h"

namespace {

// The shared result of every failed lookup; the helpers return references, so it lives at
// namespace scope and outlives every caller.
const std::string kEmpty;

// Entry i of a table ended by an empty string; empty past the end.
const std::string& TableAt(const char* const* table, int i) {
    // The cached table stops at its first empty entry, so i is checked against that length; a
    // five-name table gives empty for 5 and for -1.
    const std::vector<std::string>& t = Cp932Table(table);
    return i >= 0 && i < static_cast<int>(t.size()) ? t[static_cast<std::size_t>(i)] : kEmpty;
}

// A UTF-8 word in its cached code page 932 form; the reference stays valid because the cache never
// erases an entry.
const std::string& Word(const char* utf8) { return Cp932Text(utf8); }

const std::string& NameAt(const std::vector<cEdValInfo>* names, int i) {
    // A null list, where no variable names are loaded, reads as empty, the same as an index past
    // the end.
    if (!names || i < 0 || i >= static_cast<int>(names->size())) return kEmpty;
    return (*names)[static_cast<std::size_t>(i)].m_strName;
}

const std::string& StatusName(int subject, int item) {
    // Subject 5 is the system, whose names come from the five-entry system table; subjects 0..4
    // share the seventeen-entry character table.
    if (subject == 5)
        return item >= 0 && item < 5 ? Word(SystemStatusTable[item].name) : kEmpty;
    return item >= 0 && item < 17 ? Word(CharaStatusTable[item].name) : kEmpty;
}

const std::string& SubjectAt(const std::vector<std::string>& subjects, int i) {
    return i >= 0 && i < static_cast<int>(subjects.size()) ? subjects[static_cast<std::size_t>(i)] : kEmpty;
}

// The flag of a kind-5 condition: character flags 0..6, system flags 0..1.
const FlagEntry* FlagOf(int subject, int flag) {
    // Subject 5 takes the system table and every other subject the character table; a flag past
    // the table's end gives null, which the callers turn into empty text.
    const std::vector<FlagEntry>& table = subject == 5 ? SpareFlagTable : CharaFlagTable;
    if (flag < 0 || flag >= static_cast<int>(table.size())) return nullptr;
    return &table[static_cast<std::size_t>(flag)];
}

const std::string& FlagValueText(const FlagEntry* flag, int index) {
    if (!flag || index < 0 || index >= static_cast<int>(flag->valueNames.size())) return kEmpty;
    return Cp932Text(flag->valueNames[static_cast<std::size_t>(index)]);
}

void Append(std::string& text, const char* utf8Format, ...) __attribute__((format(printf, 2, 3)));
void Append(std::string& text, const char* utf8Format, ...) {
    // Only the format is converted, and its cached copy is reused on later calls; string arguments
    // are passed in already converted.
    const std::string& format = Cp932Text(utf8Format);
    char buffer[5120];
    va_list args;
    va_start(args, utf8Format);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // vsnprintf always ends the buffer with a terminator, so each call adds at most 5119 bytes to
    // text.
    std::vsnprintf(buffer, sizeof buffer, format.c_str(), args);
#pragma GCC diagnostic pop
    va_end(args);
    text += buffer;
}

void VariableText(std::string& text, const char* format, int scope, int number, const CondTextSource& source) {
    // Scope 0 names a common variable and 1 a stage variable; any other scope writes nothing, not
    // even the format's fixed words.
    if (scope != 0 && scope != 1) return;
    const std::string& name = NameAt(scope == 0 ? source.commonNames : source.stageNames, number);
    // The format receives the padded number and then the name, so variable 7 reads as 007 followed
    // by its name.
    Append(text, format, VarNumberText(number).c_str(), name.c_str());
}

void StatusText(std::string& text, const cCond& c, const CondTextSource& source) {
    Append(text, " ：");
    std::vector<std::string> subjects;
    // Built with the system subject included, so index 5 is present for subject sets that have
    // one.
    BuildSubjectList(subjects, source.subjects, 1);
    // Left side: type 1 is a variable and type 0 a subject's status; any other left type writes no
    // left side at all.
    if (c.m_cLeftType == 1) {
        VariableText(text, " 「%s %s」が", c.m_cLeftVarType, c.m_nLeftVarNo, source);
    } else if (c.m_cLeftType == 0) {
        int who = c.m_cLeftWho, item = c.m_cLeftItem;
        const std::string& subject = SubjectAt(subjects, who);
        if (who >= 0 && who <= 4) {
            // Item 0 is a character variable, numbered from 1, so number 1 reads entry 0 of the
            // table; items 6 and 7 also show the coordinate type.
            if (item == 0)
                Append(text, " %s の 「%s」 が", subject.c_str(), TableAt(CharaVarNames, c.m_nLeftVarNo - 1).c_str());
            else if (item == 6 || item == 7)
                Append(text, " %s の %s (%s) が", subject.c_str(), StatusName(who, item).c_str(),
                       TableAt(CoordTypeNames, c.m_cLeftCoord).c_str());
            else
                Append(text, " %s の %s が", subject.c_str(), StatusName(who, item).c_str());
        } else if (who == 5) {
            // For the system no subject name is printed, only the name of its status.
            Append(text, " %s が", StatusName(5, item).c_str());
        }
    }
    // Right side: 0 is a constant, 1 a random range, 2 another subject's status and 3 a variable;
    // other types leave it out and go straight on to the percent mark and the comparison.
    switch (c.m_cRightType) {
        case 0:
            Append(text, " %d", c.m_nValue);
            break;
        case 1:
            Append(text, " %d～%d", c.m_nRandMin, c.m_nRandMax);
            break;
        case 2: {
            int who = c.m_cRightWho, item = c.m_cRightItem;
            const std::string& subject = SubjectAt(subjects, who);
            if (who >= 0 && who <= 4) {
                if (item == 0) {
                    Append(text, " %s の 「%s」", subject.c_str(), TableAt(CharaVarNames, c.m_nRightVarNo - 1).c_str());
                } else {
                    Append(text, " %s の %s", subject.c_str(), StatusName(who, item).c_str());
                    if (item == 6 || item == 7) Append(text, " (%s)", TableAt(CoordTypeNames, c.m_cRightCoord).c_str());
                }
            } else if (who == 5) {
                Append(text, " %s", StatusName(5, item).c_str());
            }
            break;
        }
        case 3:
            VariableText(text, " 「%s %s」", c.m_cRightVarType, c.m_nRightVarNo, source);
            break;
        default:
            break;
    }
    // The percent mark follows the right-hand value and comes before the comparison word, so 50
    // reads as " 50%".
    if (c.m_cPercent) text += '%';
    Append(text, " %s", TableAt(CompareNames, c.m_cCompare).c_str());
}

void FlagText(std::string& text, const cCond& c, const CondTextSource& source) {
    Append(text, " ：");
    std::vector<std::string> subjects;
    BuildSubjectList(subjects, source.subjects, 1);
    int who = c.m_cLeftWho;
    // FlagOf chooses its table by subject, so a subject outside 0..5 still looks a flag up, but
    // only the comparison word is printed below.
    const FlagEntry* flag = FlagOf(who, c.m_cLeftItem);
    const std::string& flagName = flag ? Cp932Text(flag->name) : kEmpty;
    if (who >= 0 && who <= 4) {
        // "巨大化" stores its values from 1.
        int index = c.m_cLeftItem == 5 ? c.m_nLeftVarNo - 1 : c.m_nLeftVarNo;
        Append(text, " %s の %s が %s", SubjectAt(subjects, who).c_str(), flagName.c_str(),
               FlagValueText(flag, index).c_str());
    } else if (who == 5) {
        Append(text, " %s が %s", flagName.c_str(), FlagValueText(flag, c.m_nLeftVarNo).c_str());
    }
    Append(text, " %s", TableAt(CompareNames, c.m_cCompare).c_str());
}

}  // namespace

// Only the three data sheets have subjects; an item sheet moves from the player set to the self
// set while itemFlowEdit is nonzero.
CondSubjects SubjectsOfSheet(int sheet, int itemFlowEdit) {
    switch (sheet) {
        case kCondSheetBlock: return CondSubjects::kPlayer;
        case kCondSheetChara: return CondSubjects::kSelf;
        case kCondSheetItem: return itemFlowEdit ? CondSubjects::kSelf : CondSubjects::kPlayer;
        default: return CondSubjects::kNone;
    }
}

void BuildSubjectList(std::vector<std::string>& list, CondSubjects subjects, int withSystem) {
    list.clear();
    // The list is emptied first, so kNone leaves it empty rather than still holding an earlier
    // set.
    if (subjects == CondSubjects::kNone) return;
    const char* const* table = subjects == CondSubjects::kSelf ? (withSystem ? WhoSystemNames : WhoNames)
                                                               : (withSystem ? PlayerTargetSystemNames : PlayerTargetNames);
    // Copies the cached table, so the caller may change its own list freely.
    list = Cp932Table(table);
}

std::string VarNumberText(int number) {
    char buffer[16];
    // Widened first so that negating the lowest int cannot overflow; the sign stays outside the
    // padding, and -2147483648 gives "-2147483648", which still fits the 16 bytes.
    long long v = number;
    if (v < 0)
        std::snprintf(buffer, sizeof buffer, "-%03lld", -v);
    else
        std::snprintf(buffer, sizeof buffer, "%03lld", v);
    return buffer;
}

// The row index is unnamed and unused; a kind outside 1..kCondKindMax starts the text empty, and a
// kind with no case below leaves only its name.
void CondText(std::string& text, int, const cCond& c, const CondTextSource& source) {
    int kind = c.m_cKind;
    text = kind >= 1 && kind <= kCondKindMax ? Word(CondKindNames[kind]) : kEmpty;
    switch (kind) {
        case kCondCommonVar:
        case kCondStageVar: {
            // The common and stage variable kinds differ only in which name list they read; a null
            // list prints the number with an empty name.
            const std::vector<cEdValInfo>* names = kind == kCondCommonVar ? source.commonNames : source.stageNames;
            Append(text, " ： 「%s %s」 が %d %s", VarNumberText(c.m_nLeftVarNo).c_str(),
                   NameAt(names, c.m_nLeftVarNo).c_str(), c.m_nValue, TableAt(CompareNames, c.m_cCompare).c_str());
            break;
        }
        case kCondCharaVar:
            // Character variables are numbered from 1, hence the minus one in the table index.
            Append(text, " ： キャラ変数 「%s」が %d %s", TableAt(CharaVarNames, c.m_nLeftVarNo - 1).c_str(), c.m_nValue,
                   TableAt(CompareNames, c.m_cCompare).c_str());
            break;
        case kCondStatus:
            StatusText(text, c, source);
            break;
        case kCondStatus2:
            FlagText(text, c, source);
            break;
        // The state kind reads the byte in m_cCompare through its own negation table, not through
        // the comparison words.
        case kCondStatus3: {
            Append(text, " ：");
            std::vector<std::string> subjects;
            BuildSubjectList(subjects, source.subjects, 1);
            Append(text, " %s が %s", SubjectAt(subjects, c.m_cLeftWho).c_str(),
                   TableAt(CharaStateNames, c.m_cLeftItem).c_str());
            Append(text, " %s", TableAt(StateNegationNames, c.m_cCompare).c_str());
            break;
        }
        case kCondDistance:
            // The distance kind uses m_cLeftWho as its target and m_cCompare as its side.
            Append(text, " ： %s が %s %d %s", TableAt(DistanceTargetNames, c.m_cLeftWho).c_str(),
                   TableAt(DistanceShapeNames, c.m_cShape).c_str(), c.m_nValue,
                   TableAt(DistanceSideNames, c.m_cCompare).c_str());
            break;
        default:
            break;
    }
}

const std::vector<std::string>& Cp932Table(const char* const* utf8Table) {
    // Keyed by the table's address, so each array is converted once; map entries are never erased
    // and keep fixed addresses, so the returned references stay valid for the rest of the run.
    static std::map<const char* const*, std::vector<std::string>> cache;
    auto found = cache.find(utf8Table);
    if (found != cache.end()) return found->second;
    std::vector<std::string> list;
    // Stops at a null pointer or an empty string, whichever comes first; a null table is cached as
    // an empty list.
    for (int i = 0; utf8Table && utf8Table[i] && utf8Table[i][0] != '\0'; ++i)
        list.push_back(platform::Utf8ToCp932(utf8Table[i]));
    return cache.emplace(utf8Table, std::move(list)).first->second;
}

const std::string& Cp932Text(const std::string& utf8) {
    // Keyed by the UTF-8 text itself, so equal texts from different literals share one entry.
    static std::map<std::string, std::string> cache;
    auto found = cache.find(utf8);
    if (found != cache.end()) return found->second;
    return cache.emplace(utf8, platform::Utf8ToCp932(utf8)).first->second;
}
