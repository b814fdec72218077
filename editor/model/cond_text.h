// The one-line text of a condition, the subject names of the status
// conditions, and the code page 932 forms of the vocabularies the condition
// editors show.
#pragma once

#include <string>
#include <vector>

#include "game/records/cond.h"
#include "game/records/stage_data.h"

// Which record the condition belongs to, as far as its subjects go: the
// first subject is "自分" where a character is edited (a character's lists,
// and an item's flow changed by its command picker), "主人公" where a block
// or an item is edited; no subjects where no data sheet is open.
enum class CondSubjects { kNone = 0, kPlayer = 1, kSelf = 2 };

// The record kind of the data sheet a condition list lives on.
enum CondSheet { kCondSheetNone = 0, kCondSheetBlock = 1, kCondSheetChara = 2, kCondSheetItem = 3 };

// The subjects of a sheet: an item sheet edits character subjects only while
// a command of the item's flow is being edited (itemFlowEdit).
CondSubjects SubjectsOfSheet(int sheet, int itemFlowEdit);

// The five subjects of the set, then "システム" (index 5) with system set;
// nothing for CondSubjects::kNone. Code page 932.
void BuildSubjectList(std::vector<std::string>& list, CondSubjects subjects, int withSystem);

// What a condition's text reads besides the condition: the common and the
// stage variable names (entry n is variable n) and the subjects.
struct CondTextSource {
    const std::vector<cEdValInfo>* commonNames = nullptr;
    const std::vector<cEdValInfo>* stageNames = nullptr;
    CondSubjects subjects = CondSubjects::kNone;
};

// Replaces text with the condition's line (code page 932); the row index is
// not used. A number or table index outside its table reads as an empty name.
void CondText(std::string& text, int index, const cCond& cond, const CondTextSource& source);

// A variable number with at least three digits ("001", "-005", "1000").
std::string VarNumberText(int number);

// The code page 932 form of a UTF-8 table ended by an empty string, made once
// per table.
const std::vector<std::string>& Cp932Table(const char* const* utf8Table);
// The code page 932 form of one UTF-8 text, made once per text.
const std::string& Cp932Text(const std::string& utf8);
