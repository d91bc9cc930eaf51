// The application's hidden window for the protocol's replies: the key
// names' WM_COPYDATA and, while learning, the key events. Used where no
// screen is (the command line); a screen's own window passes its messages
// to LearningMessage and PeerCopyData the same way.
// Owned by the application's UI thread, which has at most one open.
#pragma once

#include "settings/key_names.h"
#include "settings/learning.h"
#include "settings/protocol.h"

struct Peer {
  HWND Window;
  Protocol Messages;
  Learning Learn;
  BYTE* Names;       // the last key-name list received, while a request waits
  DWORD NamesSize;
  bool Waiting;      // a key-name request is under way
  bool Arrived;
  bool NoMemory;
  bool Modal;        // LearnKey runs its message loop
};

// Posted to the peer's window to cancel learning, as a screen's Cancel does.
const UINT CancelLearningMessage = WM_USER + 1;

// How long a key-name request waits for the reply: the module sends it
// before the request returns, so only a reply that cannot come waits this long.
const DWORD KeyNamesWaitMs = 2000;

bool OpenPeer(Peer& peer, HINSTANCE instance);
void ClosePeer(Peer& peer);

enum KeyNamesResult { KeyNamesReceived = 0, KeyNamesNoModule, KeyNamesNoReply, KeyNamesNoMemory };
// No reply comes before the keyboard driver's Init (the module has no names
// yet) or when no module runs.
KeyNamesResult FetchKeyNames(Peer& peer, KeyNames* names);

// WM_COPYDATA to a window that waits for the key names; true when it was the reply.
bool PeerCopyData(Peer& peer, const COPYDATASTRUCT* data);

// Learns one key with the peer's window, running its messages until
// learning ends; false when no module runs (nothing learned).
bool LearnKey(Peer& peer, LearningEnd* end, LONG* keyIndex);
