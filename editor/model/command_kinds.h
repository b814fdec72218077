// The editor's view of command kinds: the entry of a command's kind in the
// table of its numbering, and the parts that a command of each kind holds.
#pragma once

#include "game/records/action_tables.h"
#include "game/records/command.h"

// The kind's entry in the character table (item flag 0) or the item table
// (item flag 1); null for a kind outside its table or another flag.
const KindEntry* FindCommandKind(int itemFlag, int kind);
const KindEntry* FindCommandKind(const cEdCmd& cmd);

// The parts that the command dialogs create for a new command of a kind.
enum class CmdPart { Move, Shot, CondList, Flows };
// Whether a command of the kind (in its own numbering) holds the part.
bool CommandKindUses(int itemFlag, int kind, CmdPart part);
