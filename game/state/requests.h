// What the game threads ask of the window thread: each request is a message
// sent to the main window; the dialog requests then wait for their done flag.
#pragma once

#include "platform/base/win_types.h"

constexpr UINT WM_GAME_NAMEENTRY = WM_USER + 1;
constexpr UINT WM_GAME_LOADSTAGE = WM_USER + 2;
constexpr UINT WM_GAME_LOADREPLAY = WM_USER + 3;
constexpr UINT WM_GAME_SAVEREPLAY = WM_USER + 4;
constexpr UINT WM_GAME_PLAYSE = WM_USER + 5;
constexpr UINT WM_GAME_BGM = WM_USER + 6;
constexpr UINT WM_GAME_RESTORE = WM_USER + 100;

// Sound number n: 0 to 16 the system sounds, 17 and up the database's.
void PlaySe(int n);
// Database sound n (as a 16-bit number); 0 plays nothing.
void PlayUserSe(int n);
// The name-entry dialog; returns when it has closed.
void RequestNameEntry();
// The file dialogs: 1 when a file was chosen (and its work done), else 0.
int RequestLoadStageFile();
int RequestLoadReplay();
// which: 0 the current attempt, 1 the previous one.
int RequestSaveReplay(int which);
