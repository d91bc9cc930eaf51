/*
 * Receives the module's replies on a hidden window and turns them into plain return values.
 * OpenPeer must succeed first; it points OpenOne at the caller's Peer, which is how PeerProc finds
 * the state to fill. FetchKeyNames and LearnKey then send a request and run messages until
 * PeerProc has changed that state. ClosePeer ends learning, the window and the buffer together.
 */
#include "settings/peer.h"

#include "settings/memory.h"

namespace {

const WCHAR PeerClass[] = TEXT("TapmuxSettingsPeer");

// The UI thread's open peer, for its window procedure.
Peer* OpenOne = NULL;

LRESULT CALLBACK PeerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Peer* peer = OpenOne;
  if (peer != NULL && peer->Window == window) {
    if (LearningMessage(peer->Learn, peer->Messages, message, wParam, lParam)) return 0;
    // The window gone ends LearnKey's loop too (its posted wake-up goes with it).
    if (message == WM_DESTROY && peer->Modal) PostQuitMessage(0);
    if (message == WM_COPYDATA && PeerCopyData(*peer, (const COPYDATASTRUCT*)lParam)) return 1;
    if (message == CancelLearningMessage) {
      CancelLearning(peer->Learn, peer->Messages);
      return 0;
    }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void Pump() {
  MSG message;
  while (PeekMessageW(&message, NULL, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace

bool OpenPeer(Peer& peer, HINSTANCE instance) {
  peer.Window = NULL;
  peer.Names = NULL;
  peer.NamesSize = 0;
  peer.Waiting = false;
  peer.Arrived = false;
  peer.NoMemory = false;
  peer.Modal = false;
  RegisterProtocol(peer.Messages);
  InitLearning(peer.Learn);
  WNDCLASSW windowClass;
  memset(&windowClass, 0, sizeof windowClass);
  windowClass.lpfnWndProc = PeerProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = PeerClass;
  // The result is not checked: when the class is still registered from an earlier OpenPeer, this
  // call fails and the window is made from the existing class.
  RegisterClassW(&windowClass);
  // Set before creation, yet messages sent during CreateWindowExW go to DefWindowProcW, because
  // Window is still null then.
  OpenOne = &peer;
  peer.Window = CreateWindowExW(0, PeerClass, TEXT("tapmux settings"), WS_POPUP, 0, 0, 0, 0, NULL, NULL, instance, NULL);
  if (peer.Window != NULL) return true;
  OpenOne = NULL;
  return false;
}

void ClosePeer(Peer& peer) {
  CancelLearning(peer.Learn, peer.Messages);
  if (peer.Window != NULL) DestroyWindow(peer.Window);
  Free(peer.Names);
  peer.Names = NULL;
  peer.Window = NULL;
  if (OpenOne == &peer) OpenOne = NULL;
}

// Copies the data, since lpData is valid only while the message is handled. Running out of memory
// still sets Arrived, so the wait ends at once.
bool PeerCopyData(Peer& peer, const COPYDATASTRUCT* data) {
  if (!peer.Waiting || data == NULL) return false;
  Free(peer.Names);
  peer.Names = (BYTE*)Allocate(data->cbData);
  peer.NoMemory = peer.Names == NULL;
  peer.NamesSize = peer.NoMemory ? 0 : data->cbData;
  if (!peer.NoMemory && data->cbData != 0) memcpy(peer.Names, data->lpData, data->cbData);
  peer.Arrived = true;
  return true;
}

KeyNamesResult FetchKeyNames(Peer& peer, KeyNames* names) {
  names->Names = NULL;
  names->Count = 0;
  HWND control = FindControlWindow();
  if (control == NULL || peer.Messages.RequestKeyNames == 0) return KeyNamesNoModule;
  // Must precede the send: the reply can be delivered while SendMessageW blocks, and PeerCopyData
  // refuses it unless Waiting is set.
  peer.Waiting = true;
  peer.Arrived = false;
  SendMessageW(control, peer.Messages.RequestKeyNames, 0, (LPARAM)peer.Window);
  DWORD started = GetTickCount();
  // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFF00 to 0x100 is 0x200, 512
  // ms.
  while (!peer.Arrived && GetTickCount() - started < KeyNamesWaitMs) {
    Pump();
    if (!peer.Arrived) Sleep(20);
  }
  peer.Waiting = false;
  if (!peer.Arrived) return KeyNamesNoReply;
  if (peer.NoMemory || !ConvertKeyNames(peer.Names, peer.NamesSize, names)) return KeyNamesNoMemory;
  return KeyNamesReceived;
}

bool LearnKey(Peer& peer, LearningEnd* end, LONG* keyIndex) {
  *keyIndex = -1;
  *end = StillLearning;
  if (!StartLearning(peer.Learn, peer.Messages, peer.Window)) return false;
  MSG message;
  peer.Modal = true;
  while (peer.Learn.Window != NULL && GetMessageW(&message, NULL, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  peer.Modal = false;
  CancelLearning(peer.Learn, peer.Messages);
  *end = peer.Learn.End;
  *keyIndex = peer.Learn.KeyIndex;
  return true;
}
