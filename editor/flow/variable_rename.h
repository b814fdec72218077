// Renaming a common or stage variable from a dialog's "_" button: the one
// path every condition and command dialog takes.
#pragma once

#include <string>
#include <vector>

class cCtrl;
class cDialog;

enum class CommonNamesSave {
    Now,       // the common names file is written at once
    AtExit,    // the names stay in memory until the editor writes them at shut-down
};

// Opens "変数名の入力" on variable `number` of scope 0 (common) or 1 (stage),
// placed on the button. Number 0, or one past the names, only beeps; any
// other scope does nothing. On OK the numbered list is rebuilt, a stage
// rename sets *stageModified (when given) and a common rename is written
// at once when asked (a failed write is reported). True on OK.
bool RenameVariableName(cDialog* dialog, int scope, int number, cCtrl* button, std::vector<std::string>& numbered,
                        CommonNamesSave save, int* stageModified = nullptr);
