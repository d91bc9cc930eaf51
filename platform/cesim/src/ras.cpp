// Remote access: a list of active connections, enumerated with the
// platform's buffer rules and ended by RasHangUp. A connection's HRASCONN
// is its small number, which stays its own until Boot.
#include "platform/cesim/src/core.h"

#include "cesim/services.h"

#include <algorithm>

namespace cesim {
namespace {

struct Connection {
  DWORD number;
  std::u16string name;
};

// Numbering starts at 1, so the first handle is not null.
struct State {
  std::vector<Connection> active;
  DWORD next = 1;
};

State& S() {
  static State s;
  return s;
}

// A reset also restarts the numbers, so a handle from before it can later name another connection.
const bool registered = (core::OnReset([] { S() = State(); }), true);

void Fill(RASCONN& record, const Connection& c) {
  record.dwSize = sizeof(RASCONN);
  record.hrasconn = reinterpret_cast<HRASCONN>(uintptr_t{c.number});
  // Longer names are cut to RAS_MaxEntryName units; the terminator goes after them.
  size_t n = std::min<size_t>(c.name.size(), RAS_MaxEntryName);
  std::copy(c.name.begin(), c.name.begin() + n, record.szEntryName);
  record.szEntryName[n] = 0;
}

// Size and count are reported even when the buffer is too small, so a caller can ask first and
// allocate then. With two connections and room for one, count is 2, size covers two records and
// none is filled. With no connections even a null buffer succeeds.
DWORD Enumerate(const core::Entry& call, LPRASCONN buffer, LPDWORD size, LPDWORD count) {
  if (call.Fails() || !size || !count) return ERROR_INVALID_PARAMETER;
  if (buffer && buffer[0].dwSize != sizeof(RASCONN)) return ERROR_INVALID_SIZE;
  DWORD needed = static_cast<DWORD>(S().active.size() * sizeof(RASCONN));
  // Read before *size is overwritten with the size needed.
  DWORD capacity = buffer ? *size : 0;
  *size = needed;
  *count = static_cast<DWORD>(S().active.size());
  if (capacity < needed) return ERROR_BUFFER_TOO_SMALL;
  for (size_t i = 0; i < S().active.size(); ++i) Fill(buffer[i], S().active[i]);
  return ERROR_SUCCESS;
}

DWORD HangUp(const core::Entry& call, HRASCONN h) {
  if (call.Fails()) return ERROR_INVALID_HANDLE;
  auto& list = S().active;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->number == reinterpret_cast<uintptr_t>(h)) {
      // Erasing invalidates the iterator, so the loop ends here; numbers are unique, so there is
      // no second match.
      list.erase(it);
      return ERROR_SUCCESS;
    }
  return ERROR_INVALID_HANDLE;
}

}  // namespace

DWORD ras::Add(const std::u16string& entryName) {
  core::Locked g;
  // Numbers are not reused after a hang-up, so an old handle does not reach a newer connection.
  DWORD number = S().next++;
  S().active.push_back({number, entryName});
  core::Changed();
  return number;
}

// Returns copies in the order of adding, which the caller can use after the lock is released.
std::vector<std::u16string> ras::Active() {
  core::Locked g;
  std::vector<std::u16string> names;
  for (auto& c : S().active) names.push_back(c.name);
  return names;
}

}  // namespace cesim

using namespace cesim;

DWORD RasEnumConnections(LPRASCONN lprasconn, LPDWORD lpcb, LPDWORD lpcConnections) {
  CESIM_ENTRY(call);
  return Enumerate(call, lprasconn, lpcb, lpcConnections);
}

DWORD RasHangUp(HRASCONN hrasconn) {
  CESIM_ENTRY(call);
  DWORD error = HangUp(call, hrasconn);
  // Traced whether or not the handle was found.
  core::Trace("RasHangUp(" + std::to_string(reinterpret_cast<uintptr_t>(hrasconn)) + ")" +
              trace::Result(error));
  core::Changed();
  return error;
}
