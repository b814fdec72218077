// Every list of the editor: its owner and list box, element type, binding
// settings, row text, commands and the dialog that edits its elements.
// Owners take their list's settings from here.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "editor/listctrl/ctrl_list.h"
#include "game/records/anime_records.h"
#include "game/records/command.h"
#include "game/records/effect_records.h"
#include "game/records/flow.h"
#include "game/records/graphic_records.h"
#include "game/records/media_records.h"
#include "game/records/stage_data.h"
#include "game/records/world_map.h"

// How a list sets up its commands.
struct ListCommandSetup {
    enum Kind { kNone = 0, kModeGroup = 1, kExplicit = 2 };
    int kind = kNone;
    int mode = 0, group = 0;  // kModeGroup
    int accelTable = 0, menu = 0;
    ListCmdIds accelIds{};  // kExplicit
    ListCmdIds menuIds{};
};

struct ListInstance {
    int number;
    const char* owner;
    WORD ownerDialog;
    WORD listBox;
    const char* element;
    int hasSource;
    int hasEditBuffer;
    int multi, prefix, minCount, maxCount, firstIndex, separator;
    ListCommandSetup commands;
    // The dialog that edits an element: its id (0: none), its argument
    // form (1 or 2), the window-manager mode, and whether the list's
    // insert goes through it (InsertByDialog) or through the owner.
    WORD editDialog;
    int form;
    int groupMode;
    int insertByDialog;
};

inline constexpr int kListInstanceCount = 28;
extern const ListInstance kListInstances[kListInstanceCount];
// Instance 1 to 28; null for any other number.
const ListInstance* FindListInstance(int number);

// The row text of instance number's elements (a callback that writes
// nothing for a number of another element type).
template <class T>
ListTextFn<T> ListRowText(int number);

// Fills the list's descriptor with the instance's settings.
template <class T>
void SetInstanceDesc(cCtrlList<T>& list, int number, std::type_identity_t<std::vector<T>>* source,
                     std::type_identity_t<std::vector<T>>* work, std::type_identity_t<T>* edit) {
    const ListInstance* in = FindListInstance(number);
    if (!in) return;
    list.desc.Set(in->listBox, source, work, edit, in->multi, ListRowText<T>(number), in->prefix, in->minCount,
                  in->maxCount, in->firstIndex, in->separator, 0);
}

// Sets up the instance's commands on an attached list (nothing for the
// lists without commands); 1 when done as the instance asks.
int SetupInstanceCommands(cCtrlListBase& list, int number);

// Row texts that other parts of the editor supply: the one-line texts of
// conditions (given the number of the list they are rows of) and the
// description builders of command kinds (indexed by
// kind; an empty entry leaves the row empty).
using CondDescriber = std::function<void(std::string& text, const cCond& cond, int listNumber)>;
using CmdDescriber = std::function<void(std::string& text, const cEdCmd& cmd)>;
using CmdBuilderTable = std::vector<CmdDescriber>;
void SetCondDescriber(CondDescriber describe);
// The builder tables of character flows (instance 22) and item commands
// (instance 24).
CmdBuilderTable& CharaCmdBuilders();
CmdBuilderTable& ItemCmdBuilders();
// The row text of a command list that reads the given table.
ListTextFn<cEdCmd> CmdRowText(const CmdBuilderTable* builders);

template <> ListTextFn<cEdAnime> ListRowText<cEdAnime>(int);
template <> ListTextFn<cEdAnimeSet> ListRowText<cEdAnimeSet>(int);
template <> ListTextFn<cEdAnimePattern> ListRowText<cEdAnimePattern>(int);
template <> ListTextFn<cEdBgm> ListRowText<cEdBgm>(int);
template <> ListTextFn<cEdCharaExcBmp> ListRowText<cEdCharaExcBmp>(int);
template <> ListTextFn<cEdEffect> ListRowText<cEdEffect>(int);
template <> ListTextFn<cEdEffectFrame> ListRowText<cEdEffectFrame>(int);
template <> ListTextFn<cEdCharaEffect> ListRowText<cEdCharaEffect>(int);
template <> ListTextFn<cEdPicture> ListRowText<cEdPicture>(int);
template <> ListTextFn<cEdScrEffect> ListRowText<cEdScrEffect>(int);
template <> ListTextFn<cEdSound> ListRowText<cEdSound>(int);
template <> ListTextFn<cEdSwordType> ListRowText<cEdSwordType>(int);
template <> ListTextFn<cEdSwordPos> ListRowText<cEdSwordPos>(int);
template <> ListTextFn<cEdWorldChip> ListRowText<cEdWorldChip>(int);
template <> ListTextFn<cCond> ListRowText<cCond>(int);
template <> ListTextFn<cEdFlow> ListRowText<cEdFlow>(int);
template <> ListTextFn<cEdKeyCond> ListRowText<cEdKeyCond>(int);
template <> ListTextFn<cEdCmd> ListRowText<cEdCmd>(int);
template <> ListTextFn<cEdWorldEvent> ListRowText<cEdWorldEvent>(int);
template <> ListTextFn<cEdWorldEventPage> ListRowText<cEdWorldEventPage>(int);
template <> ListTextFn<cEdBackground> ListRowText<cEdBackground>(int);
template <> ListTextFn<std::string> ListRowText<std::string>(int);
