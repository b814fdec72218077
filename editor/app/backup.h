// One-generation copies of the project data ("data_backup") and of the
// editor's settings ("e_data_backup"), made at start-up when the project
// options ask for them.
#pragma once

#include <cstdint>

#include "platform/base/win_types.h"

// Copy "data" over "data_backup" with the wait window shown; false when the
// stop flag is set, "data" is missing or the copy failed (the previous
// backup then stays as it was).
bool BackupProjectData(HWND owner);
// The same for "e_data", without the wait window.
bool BackupEditorData(HWND owner);

// When a backup is due at minute now (BackupClockMinutes), records now as the
// last backup, saves the options and backs up both folders; a failure only
// writes a report-log line. True when a backup was due.
bool RunBackupSchedule(HWND owner, std::int32_t now);
