// The tables that the editor fills at start-up, after static initialisation
// and before a project is loaded.
#pragma once

// Fills the two scroll statuses (the entries of SpareFlagTable): "横スクロール"
// and "縦スクロール", values 0..1, first value 0, the option texts of the
// stage's scroll kinds.
void FillScrollStatuses();

// Builds the parameter binding table, then fills the scroll statuses.
void InitEditorTables();
