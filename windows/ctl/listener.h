// This program's own hidden window: it receives the key events of learning
// mode and the WM_COPYDATA carrying the key names, and prints them.
#pragma once

#include "windows/ctl/protocol.h"

HWND CreateListener(const ProtocolMessages& messages);
// Number of key events received so far.
unsigned KeyEventsReceived();
// Whether the key names arrived.
bool KeyNamesReceived();
// Runs the message loop until `count` key events came (0: no limit) or
// `timeoutMs` passed.
void ListenForKeyEvents(HWND listener, unsigned count, DWORD timeoutMs);
