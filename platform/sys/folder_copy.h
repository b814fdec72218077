// Copying a whole folder tree, as the shell's copy operation does, with a
// record of what the copy made so that a failed copy can be undone exactly.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Copies the contents of the folder `source` into `target` (created when
// missing), sub-folders included. Files already in the target are replaced.
// A link is copied as a link and never followed. Every folder, file and link
// that did not exist before and that the copy made is appended to `created`,
// in the order made. False at the first failure; what was made stays listed.
bool CopyFolderTree(std::string_view source, std::string_view target, std::vector<std::string>& created);

// Undoes a copy: removes the listed entries, newest first. Files and links are
// unlinked (a link's target is never touched); a folder is removed only when
// it is empty, so nothing that the copy did not make is lost.
void RemoveCreated(const std::vector<std::string>& created);

}  // namespace platform
