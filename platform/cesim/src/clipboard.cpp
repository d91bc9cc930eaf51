// The clipboard: one opener at a time (a thread of this device, or another
// application that a test says holds it), data per format in LocalAlloc
// blocks that the clipboard owns from SetClipboardData on and frees when
// the data is replaced or emptied, or at Shutdown.
#include "platform/cesim/src/core.h"
#include "platform/cesim/src/services_internal.h"

#include "cesim/services.h"

#include <map>

namespace cesim {
namespace {

struct State {
  DWORD openedBy = 0;  // thread id; 0 = closed
  bool heldByOther = false;
  std::map<UINT, HLOCAL> data;
};

State& S() {
  static State s;
  return s;
}

// A format with no data is left alone, so callers need not check first.
void Drop(UINT format) {
  auto it = S().data.find(format);
  if (it == S().data.end()) return;
  mem::Release(it->second);
  S().data.erase(it);
}

// Drop erases the entry it is given, so each pass takes the first one afresh instead of keeping an
// iterator.
void DropAll() {
  while (!S().data.empty()) Drop(S().data.begin()->first);
}

const bool registered = (core::OnReset([] {
                           // The map holds bare handles, so the blocks must be released before a
                           // fresh State overwrites it; assignment alone would leak them.
                           DropAll();
                           S() = State();
                         }),
                         true);
// A thread that ends with the clipboard open closes it.
const bool watched = (core::OnThreadExit([](DWORD tid) {
                        // Just the opener is cleared; the data stays, as it does after
                        // CloseClipboard.
                        if (S().openedBy == tid) S().openedBy = 0;
                      }),
                      true);

// Looks at the opener alone: a thread that already has the clipboard open can go on using it after
// SetHeldByOther(true).
bool OpenedHere() {
  if (S().openedBy && S().openedBy == core::SelfId()) return true;
  core::SetError(ERROR_CLIPBOARD_NOT_OPEN);
  return false;
}

// The opening thread may open again, but openings are not counted: after two opens, one Close sets
// openedBy to 0 and a second fails with ERROR_CLIPBOARD_NOT_OPEN.
BOOL Open(const core::Entry& call) {
  if (call.Fails() || S().heldByOther ||
      (S().openedBy && S().openedBy != core::SelfId())) {
    core::SetError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  S().openedBy = core::SelfId();
  return TRUE;
}

BOOL Empty(const core::Entry& call) {
  if (call.Fails()) {
    core::SetError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (!OpenedHere()) return FALSE;
  DropAll();
  return TRUE;
}

BOOL Close(const core::Entry& call) {
  if (call.Fails()) {
    core::SetError(ERROR_CLIPBOARD_NOT_OPEN);
    return FALSE;
  }
  if (!OpenedHere()) return FALSE;
  S().openedBy = 0;
  return TRUE;
}

HANDLE Set(const core::Entry& call, UINT format, HANDLE block) {
  if (call.Fails()) {
    core::SetError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (!OpenedHere()) return nullptr;
  // A block without a size is refused before the format's old data is touched, so a failed call
  // leaves the clipboard as it was.
  if (!mem::BlockSize(block)) {
    core::SetError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Setting the block the format already holds must not drop it, or the map would keep a freed
  // block. With A stored, setting A keeps it, while setting B releases A and then stores B.
  if (S().data.count(format) && S().data[format] != block) Drop(format);
  S().data[format] = block;
  mem::SetClipboardOwned(block, true);
  return block;
}

// The text of a CF_UNICODETEXT block: up to its terminator, within the block.
std::u16string TextOf(HLOCAL block) {
  // Rounds down to whole characters: 7 bytes give 3 units, and the odd byte is never read. Text
  // that fills the block without a terminator ends at the block's edge.
  size_t units = mem::BlockSize(block) / sizeof(char16_t);
  const char16_t* p = static_cast<const char16_t*>(block);
  std::u16string s;
  for (size_t i = 0; i < units && p[i]; ++i) s += p[i];
  return s;
}

// The block is read only when it has a size; otherwise its address or NULL is shown, so a bad
// handle can be traced without being dereferenced.
std::string Content(UINT format, HANDLE block) {
  size_t size = mem::BlockSize(block);
  if (!size) return block ? core::Hex(reinterpret_cast<uintptr_t>(block)) : "NULL";
  if (format == CF_UNICODETEXT) return core::Quote(TextOf(block));
  return core::Bytes(block, size);
}

std::string Flag(BOOL ok) { return ok ? " = 1" : " = 0"; }

}  // namespace

std::u16string clip::Text() {
  core::Locked g;
  auto it = S().data.find(CF_UNICODETEXT);
  return it == S().data.end() ? std::u16string() : TextOf(it->second);
}

bool clip::Has(UINT format) {
  core::Locked g;
  return S().data.count(format) > 0;
}

bool clip::IsOpen() {
  core::Locked g;
  return S().openedBy != 0;
}

void clip::SetHeldByOther(bool held) {
  core::Locked g;
  S().heldByOther = held;
  core::Changed();
}

}  // namespace cesim

using namespace cesim;

BOOL OpenClipboard(HWND hWndNewOwner) {
  CESIM_ENTRY(call);
  BOOL ok = Open(call);
  core::Trace("OpenClipboard(" + core::WindowName(hWndNewOwner) + ")" + Flag(ok));
  return ok;
}

BOOL EmptyClipboard() {
  CESIM_ENTRY(call);
  BOOL ok = Empty(call);
  core::Trace("EmptyClipboard()" + Flag(ok));
  return ok;
}

HANDLE SetClipboardData(UINT uFormat, HANDLE hMem) {
  CESIM_ENTRY(call);
  // Built whatever Set then decides, so the trace also shows what a refused call offered.
  std::string content = Content(uFormat, hMem);
  HANDLE result = Set(call, uFormat, hMem);
  core::Trace("SetClipboardData(" + std::to_string(uFormat) + ", " + content + ") = " + (result ? "1" : "NULL"));
  core::Changed();
  return result;
}

HANDLE GetClipboardData(UINT uFormat) {
  CESIM_ENTRY(call);
  if (call.Fails()) {
    core::SetError(ERROR_CLIPBOARD_NOT_OPEN);
    return nullptr;
  }
  if (!OpenedHere()) return nullptr;
  auto it = S().data.find(uFormat);
  // The clipboard still owns the returned block, which lasts until its format is replaced or
  // emptied. A format without data gives null and sets no error.
  return it == S().data.end() ? nullptr : it->second;
}

BOOL CloseClipboard() {
  CESIM_ENTRY(call);
  BOOL ok = Close(call);
  core::Trace("CloseClipboard()" + Flag(ok));
  core::Changed();
  return ok;
}
