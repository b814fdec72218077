// Every dialog and sheet-page template of the editor, registered at once:
// the windows register theirs when they first open; this list does it for
// all of them (the layout check walks the registry after it).
#pragma once

void RegisterEditorTemplates();
