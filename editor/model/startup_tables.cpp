/*
 * Fills the editor's start-up tables by building the parameter table and then two scroll-status
 * entries.
 */
#include "editor/model/startup_tables.h"

#include "engine/core/checked_access.h"
#include "game/records/action_tables.h"
#include "game/records/option_vocabularies.h"
#include "game/records/param_binding.h"

void FillScrollStatuses() {
    // Both entries share the scroll-kind option texts.
    const char* const* kinds = options::kScrollKind.data();
    FillFlagEntry(VectorAt(SpareFlagTable, 0), "横スクロール", 0, 1, 0, kinds);
    FillFlagEntry(VectorAt(SpareFlagTable, 1), "縦スクロール", 0, 1, 0, kinds);
}

void InitEditorTables() {
    InitParamTable();
    FillScrollStatuses();
}
