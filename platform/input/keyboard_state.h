// Keyboard and mouse-button state and the cursor position, as the window
// system last saw them. The window system's back end feeds them; tests set
// them directly.
#pragma once

#include <bitset>
#include <functional>

#include "platform/base/win_types.h"

// High bit set while the key (or mouse button) is down; bit 0 when it went down
// since the previous call for that key.
SHORT GetAsyncKeyState(int vk);
SHORT GetKeyState(int vk);
// 0 when the cursor position cannot be had.
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);

namespace platform {

// A key event; `repeat` marks the toolkit's auto-repeat.
void SetKeyDown(int vk, bool down, bool repeat = false);
// The key's state as last reported, held keys included.
bool IsKeyDown(int vk);
// Every key down now reads as up until the toolkit reports it anew (a
// release, or a press that is no repeat): a dialog that opened on a key press
// takes the keyboard, and the key's release may never reach the game.
void HoldKeysUntilReleased();
// Every key and button up.
void ReleaseAllKeys();
// The keyboard as it is now, read from the display as one of the program's
// windows gets it or the program loses it: of the keys in `known`, those not
// in `down` are up (no event for them); one that went down meanwhile reads as
// down but is no fresh press; one held across stays as it was.
void MatchKeyboard(const std::bitset<256>& known, const std::bitset<256>& down);

// The source of the cursor position: the real back end reads the toolkit's
// cursor; without one the position set here is used. A failing source makes
// GetCursorPos fail.
using CursorSource = std::function<bool(POINT*)>;
void SetCursorSource(CursorSource source);
void SetCursorScreenPos(int x, int y);
void SetCursorFails(bool fails);

}  // namespace platform
