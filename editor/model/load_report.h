// The editor's message for a project file that could not be loaded.
#pragma once

// Reports path in the report log and an error box: the too-new text when
// the last data file open refused a newer file, otherwise the hint to copy
// the file from the "default" folder.
void ReportEditorLoadFailure(const char* path);
