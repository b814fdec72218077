// The game player's three fonts. The application shell creates them at
// start-up with the face the system data names and fills these entries;
// entry 1 is the font of the menus and messages. Null until then.
#pragma once

class Font;

inline Font* GameFonts[3] = {};
