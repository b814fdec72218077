// Hands the condition editors to the list control: the chooser edits the
// rows of condition lists, the key-condition dialog those of key-condition
// lists, and condition rows read as CondText writes them.
#pragma once

#include "editor/model/cond_text.h"

// The subjects a condition list's rows name: "主人公" first on the block
// page and the item's first page, "自分" on the character pages, the flow
// page and in "フローの操作".
CondSubjects SubjectsOfCondList(int listNumber);

void InstallCondEditors();
