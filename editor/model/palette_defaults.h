// The editor's rule for a palette list that had to be extended: entry 1
// becomes a copy of the project's default record of its type and, in a stage
// palette, takes the inheritance defaults of new stage-palette entries.
#pragma once

// Installs that rule for every palette normalisation of the program.
void InstallPaletteDefaults();
