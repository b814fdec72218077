// The item commands: what an item's command list does when the player takes
// the item. Each command runs at once and entirely.
#pragma once

#include <cstdint>

class cCharaBase;
class cEdCmd;

// Item command kinds 0 to 24 index the table.
constexpr int kItemCommandKinds = 25;
// The result of an item command: 0, or 1 when the command cleared the stage.
using ItemCommand = int (*)(cCharaBase& chara, const cEdCmd& cmd);
extern const ItemCommand ItemCommandTable[kItemCommandKinds];
// Runs one item command for the acting character; a kind outside the table
// runs nothing and gives 0.
int RunItemCommand(cCharaBase& chara, const cEdCmd& cmd);

// Modes of "フローの変更" (parameter 0).
enum : int { kFlowChangeAdd = 0, kFlowChangeReplace = 1, kFlowChangeRemove = 2 };
// "フローの変更": adds the command's flows, replaces the flows of the ID
// (parameter 1; 0 every flow) with them, or removes the flows of the ID.
// With apply clear, while the player's own flows run, the change waits in
// the player's queue until the end of its update.
void DoChangeFlow(cCharaBase& chara, const cEdCmd& cmd, int apply);
