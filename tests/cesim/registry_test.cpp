// Conformance of the registry calls the module relies on: result codes,
// ERROR_MORE_DATA sizes, enumeration order, deletion and change
// notifications. The test bodies use platform calls only; what needs cesim
// (booting, its handle count, its trace, failure injection) is marked
// CESIM_ONLY, and Windows CE behaviour that desktop Windows does not share
// is a known difference of kind "Windows CE:".
#include "platform/platform.h"

#include "support/device_fixture.h"
#include "support/known_difference.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using WString = std::basic_string<WCHAR>;
// The fixture deletes this key with everything below it before and after each test, on a real
// registry too, so nothing else may be kept there.
const WCHAR* const kBase = TEXT("Software\\cesim registry test");

// ------------------------------------------------- platform-only helpers

HKEY CreateKey(HKEY parent, const WCHAR* path, DWORD* disposition = nullptr) {
  // Stays null if the call fails. The failure is recorded but not fatal, so the caller's next
  // calls then get a null key. On success the caller must close the handle.
  HKEY key = nullptr;
  EXPECT_EQ(ERROR_SUCCESS,
            RegCreateKeyExW(parent, path, 0, nullptr, 0, 0, nullptr, &key, disposition));
  return key;
}

// Returns the code unchecked, for tests that expect a particular error.
LONG OpenKey(HKEY parent, const WCHAR* path, HKEY* key) {
  return RegOpenKeyExW(parent, path, 0, 0, key);
}

bool KeyExists(HKEY parent, const WCHAR* path) {
  HKEY key = nullptr;
  if (OpenKey(parent, path, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

void SetDword(HKEY key, const WCHAR* name, DWORD value) {
  EXPECT_EQ(ERROR_SUCCESS, RegSetValueExW(key, name, 0, REG_DWORD, (const BYTE*)&value, 4));
}

void SetString(HKEY key, const WCHAR* name, const WCHAR* text) {
  // The size is in bytes and includes the terminator: "hello" is (5 + 1) * 2 = 12.
  DWORD size = (DWORD)((wcslen(text) + 1) * sizeof(WCHAR));
  EXPECT_EQ(ERROR_SUCCESS, RegSetValueExW(key, name, 0, REG_SZ, (const BYTE*)text, size));
}

// Names by index from 0 until ERROR_NO_MORE_ITEMS, as the module's loader reads them.
std::vector<WString> Names(HKEY key, bool subkeys) {
  std::vector<WString> names;
  for (DWORD i = 0;; i++) {
    // Room for any key name, whose limit is 255 characters. A value name of 512 characters or more
    // would fail the expectation below and cut the list short.
    WCHAR name[512];
    // Set again on each turn because the call replaces the capacity with the length of the name it
    // found.
    DWORD length = 512;
    LONG r = subkeys ? RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr)
                     : RegEnumValueW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (r == ERROR_NO_MORE_ITEMS) return names;
    EXPECT_EQ(ERROR_SUCCESS, r) << "index " << i;
    // Gives up with the names found so far. The limit on the index ends the loop on a platform
    // that never answers ERROR_NO_MORE_ITEMS.
    if (r != ERROR_SUCCESS || i > 1000) return names;
    // The returned length does not count the terminator, so the string gets exactly the characters
    // of the name.
    names.emplace_back(name, length);
  }
}

std::vector<WString> SubkeysOf(HKEY parent, const WCHAR* path) {
  HKEY key = nullptr;
  // The text in the list keeps a key that cannot be opened apart from one without subkeys, which
  // gives an empty list.
  if (OpenKey(parent, path, &key) != ERROR_SUCCESS) return {TEXT("(cannot be opened)")};
  std::vector<WString> names = Names(key, true);
  RegCloseKey(key);
  return names;
}

// Deletes from the bottom up, because the desktop refuses to delete a key that still has subkeys.
// A key that does not exist is no error, so the fixture can call it at any time.
void DeleteTree(HKEY parent, const WCHAR* path) {
  HKEY key = nullptr;
  if (OpenKey(parent, path, &key) != ERROR_SUCCESS) return;
  // Names collects the whole list before the first deletion. Deleting while enumerating would
  // shift the indexes and skip keys.
  for (const WString& name : Names(key, true)) DeleteTree(key, name.c_str());
  // Closed before the deletion, so that no handle to a deleted key is left open.
  RegCloseKey(key);
  RegDeleteKeyW(parent, path);
}

// A wait of zero only looks at the state. A failed wait also counts as not signalled.
bool Signalled(HANDLE h) { return WaitForSingleObject(h, 0) == WAIT_OBJECT_0; }

// Where Wine answers otherwise.
const char* const kValuesByName =
    "open: Wine enumerates values in name order (the default value first); cesim in creation order";
const char* const kDeletesSubtree =
    "Windows CE: RegDeleteKeyW removes the whole subtree; the desktop refuses a key with subkeys "
    "(ERROR_ACCESS_DENIED)";

// ---------------------------------------------------------------- fixture

// cesim: every test runs on a freshly booted device (DeviceTest). On a real
// registry the test key is made anew and removed afterwards.
class RegistryTest : public DeviceTest {
 protected:
  // The device has to run before the first registry call. The deletion clears what a run that was
  // broken off may have left in a real registry.
  void SetUp() override {
    DeviceTest::SetUp();
    DeleteTree(HKEY_CURRENT_USER, kBase);
    base = CreateKey(HKEY_CURRENT_USER, kBase);
  }
  // Undoes SetUp in reverse: the key is closed and deleted while the device still runs, and the
  // device goes last.
  void TearDown() override {
    RegCloseKey(base);
    DeleteTree(HKEY_CURRENT_USER, kBase);
    DeviceTest::TearDown();
  }
  // TearDown closes this handle, so a test that invalidates it must put a new one in its place, as
  // the boot test does.
  HKEY base = nullptr;
};

TEST_F(RegistryTest, OpenFindsKeysWithoutRegardToCaseAndReportsMissingOnes) {
  RegCloseKey(CreateKey(base, TEXT("Mixed\\Case")));
  HKEY key = (HKEY)0x1234;
  EXPECT_EQ(ERROR_SUCCESS, OpenKey(base, TEXT("mIXED\\CASE"), &key));
  RegCloseKey(key);
  // Opening with another spelling leaves the stored name as it was created.
  EXPECT_EQ(std::vector<WString>{TEXT("Mixed")}, Names(base, true));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, OpenKey(base, TEXT("Mixed\\Other"), &key));
  // The key exists, but only below Mixed. A path is followed from the given parent and not
  // searched for.
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, OpenKey(base, TEXT("Case"), &key));

  // An empty or null subkey opens the same key anew.
  HKEY again = nullptr, againNull = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, OpenKey(base, TEXT(""), &again));
  ASSERT_EQ(ERROR_SUCCESS, OpenKey(base, nullptr, &againNull));
  // A handle of its own, which must be closed separately. The key created through it is visible
  // through the third handle, so all of them lead to the same key.
  EXPECT_NE(again, base);
  RegCloseKey(CreateKey(again, TEXT("ViaNewHandle")));
  EXPECT_TRUE(KeyExists(againNull, TEXT("ViaNewHandle")));
  RegCloseKey(again);
  RegCloseKey(againNull);

  EXPECT_TRUE(KeyExists(base, TEXT("Mixed\\")));  // a trailing backslash is ignored
  // A backslash in front is an error of its own, not a missing key.
  EXPECT_EQ(ERROR_BAD_PATHNAME, OpenKey(base, TEXT("\\Mixed"), &key));
}

TEST_F(RegistryTest, CreateMakesIntermediateKeysAndTellsWhetherItCreated) {
  DWORD disposition = 0;
  RegCloseKey(CreateKey(base, TEXT("A\\B\\C"), &disposition));
  EXPECT_EQ((DWORD)REG_CREATED_NEW_KEY, disposition);
  EXPECT_TRUE(KeyExists(base, TEXT("A\\B")));
  // The same path in lower case finds all three keys. The variable still holds the answer of the
  // first call, so this call must overwrite it.
  RegCloseKey(CreateKey(base, TEXT("a\\b\\c"), &disposition));
  EXPECT_EQ((DWORD)REG_OPENED_EXISTING_KEY, disposition);
  RegCloseKey(CreateKey(base, TEXT("A\\B\\D")));  // no disposition asked for
  EXPECT_EQ((std::vector<WString>{TEXT("C"), TEXT("D")}), SubkeysOf(base, TEXT("A\\B")));

  // Both sides of the limit: 255 characters must work and 256 must not.
  WString longest(255, 'k'), tooLong(256, 'k');
  HKEY key = nullptr;
  EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyExW(base, longest.c_str(), 0, nullptr, 0, 0, nullptr, &key, nullptr));
  RegCloseKey(key);
  // The result is kept in a variable because it is needed twice: for the expectation and to know
  // whether there is a handle to close.
  LONG made = RegCreateKeyExW(base, tooLong.c_str(), 0, nullptr, 0, 0, nullptr, &key, nullptr);
  KNOWN_DIFFERENCE("open: Wine creates a key with a 256-character name; cesim answers ERROR_INVALID_PARAMETER "
                   "(255 is the documented limit)") {
    EXPECT_EQ(ERROR_INVALID_PARAMETER, made);
  }
  if (made == ERROR_SUCCESS) RegCloseKey(key);
}

TEST_F(RegistryTest, KeysAreCountedHandlesAndAClosedKeyIsInvalid) {
  // The tests compare with this count and not with zero, because the fixture already holds a
  // handle to base.
  size_t before = cesim::OpenHandles();
  HKEY key = CreateKey(base, TEXT("Handle"));
  CESIM_ONLY("its handle count") { EXPECT_EQ(before + 1, cesim::OpenHandles()); }
  EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(key));
  CESIM_ONLY("its handle count") { EXPECT_EQ(before, cesim::OpenHandles()); }

  // Closing twice is reported and does no harm. The query and the write below must notice the
  // stale handle in the same way.
  EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(key));
  DWORD v = 0, size = 4;
  EXPECT_EQ(ERROR_INVALID_HANDLE, RegQueryValueExW(key, TEXT("x"), nullptr, nullptr, (BYTE*)&v, &size));
  EXPECT_EQ(ERROR_INVALID_HANDLE, RegSetValueExW(key, TEXT("x"), 0, REG_DWORD, (BYTE*)&v, 4));
  EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(HKEY_LOCAL_MACHINE));  // a predefined root: nothing happens
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kBase));
}

TEST_F(RegistryTest, QueryReportsSizesAndAShortBufferGivesMoreDataWithTheNeededSize) {
  SetString(base, TEXT("Text"), TEXT("hello"));  // 12 bytes with the terminator
  SetDword(base, TEXT("Number"), 0x01020304);

  // Both start as garbage to show that the call fills them. Without a buffer the incoming size is
  // not taken as a capacity, and the needed size comes back.
  DWORD type = 0xdeadbeef, size = 0xdeadbeef;
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(base, TEXT("text"), nullptr, &type, nullptr, &size));
  EXPECT_EQ((DWORD)REG_SZ, type);
  EXPECT_EQ(12u, size);

  BYTE buffer[16];
  // A marker byte, so that the check of buffer[6] below shows whether anything was written past
  // the stated capacity.
  std::memset(buffer, 0xbd, sizeof buffer);
  // Room for three of the six characters, which is where the "hel" below comes from.
  size = 6;
  EXPECT_EQ(ERROR_MORE_DATA, RegQueryValueExW(base, TEXT("Text"), nullptr, &type, buffer, &size));
  EXPECT_EQ(12u, size);
  KNOWN_DIFFERENCE("open: with ERROR_MORE_DATA Wine copies nothing into the buffer; cesim copies what fits") {
    EXPECT_EQ(0, std::memcmp(buffer, TEXT("hel"), 6));
  }
  EXPECT_EQ(0xbd, buffer[6]);

  // Exactly the size of the data, terminator included, which must be enough.
  size = 12;
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(base, TEXT("Text"), nullptr, nullptr, buffer, &size));
  EXPECT_EQ(WString(TEXT("hello")), WString((const WCHAR*)buffer));

  DWORD number = 0;
  size = 4;
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(base, TEXT("Number"), nullptr, nullptr, (BYTE*)&number, &size));
  EXPECT_EQ(0x01020304u, number);
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegQueryValueExW(base, TEXT("Absent"), nullptr, &type, (BYTE*)&number, &size));
  // The failed query must leave the caller's buffer alone.
  EXPECT_EQ(0x01020304u, number);
}

TEST_F(RegistryTest, ValuesKeepTheTypeAndBytesGivenAndTheDefaultValueHasNoName) {
  const BYTE raw[] = {'a', 0, 'b', 0};  // a string without its terminator
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(base, TEXT("Raw"), 0, REG_SZ, raw, sizeof raw));
  // Neither the unknown type nor the odd length of three bytes is refused, so the registry stores
  // what it is given without checking it against the type.
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(base, TEXT("Odd"), 0, 0x1234, raw, 3));
  // Set with a null name here and read with an empty one further down: both mean the default
  // value.
  SetString(base, nullptr, TEXT("default"));

  BYTE out[8];
  DWORD type = 0, size = sizeof out;
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(base, TEXT("Raw"), nullptr, &type, out, &size));
  KNOWN_DIFFERENCE("open: Wine answers 6 bytes for a REG_SZ of 4 set without its terminator, adding one (in "
                   "some runs 4, as cesim)") {
    EXPECT_EQ(4u, size);
  }
  EXPECT_EQ(0, std::memcmp(out, raw, 4));
  // The query before has replaced the capacity with a length, so it is set again.
  size = sizeof out;
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(base, TEXT("Odd"), nullptr, &type, out, &size));
  EXPECT_EQ(0x1234u, type);
  EXPECT_EQ(3u, size);

  size = 0;
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(base, TEXT(""), nullptr, &type, nullptr, &size));
  // "default" has 7 characters and a terminator, and 8 * 2 is 16.
  EXPECT_EQ(16u, size);
  // The default value was set last, so in creation order it is also listed last. It has no special
  // place, only an empty name.
  KNOWN_DIFFERENCE(kValuesByName) { EXPECT_EQ(WString(TEXT("")), Names(base, false).back()); }

  // The limit for value names is much higher than the 255 characters for keys; again both sides of
  // it are tried.
  WString longest(16383, 'n'), tooLong(16384, 'n');
  EXPECT_EQ(ERROR_SUCCESS, RegSetValueExW(base, longest.c_str(), 0, REG_BINARY, raw, 1));
  EXPECT_EQ(ERROR_INVALID_PARAMETER, RegSetValueExW(base, tooLong.c_str(), 0, REG_BINARY, raw, 1));
}

TEST_F(RegistryTest, SubkeysEnumerateAlphabeticallyWithoutCaseAndValuesInCreationOrder) {
  for (const WCHAR* name : {TEXT("b"), TEXT("_x"), TEXT("C"), TEXT("a1"), TEXT("A")})
    RegCloseKey(CreateKey(base, name));
  // Compared as upper case: '_' sorts after the letters.
  KNOWN_DIFFERENCE("open: Wine compares subkey names as lower case (\"_x\" before \"A\"), cesim as upper case") {
    // As upper case the letters are 41 to 5A and '_' is 5F, so "_x" goes last; as lower case the
    // letters start at 61 and it would go first. "A" comes before "a1" because a name sorts ahead
    // of a longer one that begins with it.
    EXPECT_EQ((std::vector<WString>{TEXT("A"), TEXT("a1"), TEXT("b"), TEXT("C"), TEXT("_x")}),
              Names(base, true));
  }

  for (const WCHAR* name : {TEXT("z"), TEXT("a"), TEXT("M")}) SetDword(base, name, 1);
  SetDword(base, TEXT("Z"), 2);  // set again: keeps its place and first name
  KNOWN_DIFFERENCE(kValuesByName) {
    EXPECT_EQ((std::vector<WString>{TEXT("z"), TEXT("a"), TEXT("M")}), Names(base, false));
  }
  // Deletes the value created as "a", since names match without regard to case.
  EXPECT_EQ(ERROR_SUCCESS, RegDeleteValueW(base, TEXT("A")));
  SetDword(base, TEXT("a"), 3);  // deleted and set anew: goes last
  KNOWN_DIFFERENCE(kValuesByName) {
    EXPECT_EQ((std::vector<WString>{TEXT("z"), TEXT("M"), TEXT("a")}), Names(base, false));
  }
}

TEST_F(RegistryTest, EnumerationCountsCapacityWithTheTerminatorAndFailsOnlyTheIndexThatDoesNotFit) {
  // The keys and the values get the same names, and sorted order and creation order agree.
  // "abcdef" is therefore index 0 and "b" index 1 for both calls, and one loop body serves for
  // both.
  RegCloseKey(CreateKey(base, TEXT("abcdef")));
  RegCloseKey(CreateKey(base, TEXT("b")));
  SetDword(base, TEXT("abcdef"), 7);
  SetDword(base, TEXT("b"), 8);
  for (bool subkeys : {true, false}) {
    SCOPED_TRACE(subkeys ? "RegEnumKeyExW" : "RegEnumValueW");
    // Hides which call is tested. Both take the capacity in characters with the terminator and
    // hand back the length without it.
    auto enumerate = [&](DWORD index, WCHAR* name, DWORD* length) {
      return subkeys ? RegEnumKeyExW(base, index, name, length, nullptr, nullptr, nullptr, nullptr)
                     : RegEnumValueW(base, index, name, length, nullptr, nullptr, nullptr, nullptr);
    };
    WCHAR name[16];
    // Enough for the six letters but not for the terminator after them.
    DWORD length = 6;
    EXPECT_EQ(ERROR_MORE_DATA, enumerate(0, name, &length));
    length = 6;
    // The entry that did not fit does not stop the enumeration: the next index still works with
    // the same capacity.
    EXPECT_EQ(ERROR_SUCCESS, enumerate(1, name, &length));
    EXPECT_EQ(1u, length);
    EXPECT_EQ(WString(TEXT("b")), WString(name));
    // 6 letters and a terminator, the smallest capacity that works. The length that comes back is
    // 6.
    length = 7;
    EXPECT_EQ(ERROR_SUCCESS, enumerate(0, name, &length));
    EXPECT_EQ(6u, length);
    EXPECT_EQ(WString(TEXT("abcdef")), WString(name));
    // Ample room, so that the end of the list is the only reason left for the call to fail.
    length = 16;
    EXPECT_EQ(ERROR_NO_MORE_ITEMS, enumerate(2, name, &length));
  }
}

TEST_F(RegistryTest, EnumValueHandsOutTypeAndDataLikeQuery) {
  SetString(base, TEXT("Text"), TEXT("hello"));
  WCHAR name[8];
  // The name fits, but 4 bytes are too few for the 12 of the data, so ERROR_MORE_DATA can only
  // come from the data.
  DWORD length = 8, type = 0, size = 4;
  BYTE data[16];
  std::memset(data, 0xbd, sizeof data);
  EXPECT_EQ(ERROR_MORE_DATA, RegEnumValueW(base, 0, name, &length, nullptr, &type, data, &size));
  EXPECT_EQ(12u, size);
  EXPECT_EQ((DWORD)REG_SZ, type);
  // The first byte past the stated capacity must still hold the marker.
  EXPECT_EQ(0xbd, data[4]);
  // The failed call has changed the size, and the length is in and out too, so both are set anew.
  length = 8;
  size = sizeof data;
  EXPECT_EQ(ERROR_SUCCESS, RegEnumValueW(base, 0, name, &length, nullptr, &type, data, &size));
  EXPECT_EQ(12u, size);
  EXPECT_EQ(WString(TEXT("hello")), WString((const WCHAR*)data));
}

TEST_F(RegistryTest, DeleteValueAndKeyReportMissingOnes) {
  SetDword(base, TEXT("Gone"), 1);
  EXPECT_EQ(ERROR_SUCCESS, RegDeleteValueW(base, TEXT("GONE")));
  DWORD size = 0;
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegQueryValueExW(base, TEXT("Gone"), nullptr, nullptr, nullptr, &size));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteValueW(base, TEXT("Gone")));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteKeyW(base, TEXT("Never")));
}

TEST_F(RegistryTest, DeleteKeyRemovesTheSubtreeAndOpenHandlesToItFail) {
  // This handle stays open on the lowest key while the deletion happens two levels above it.
  HKEY deeper = CreateKey(base, TEXT("Tree\\Sub\\Deeper"));
  SetDword(deeper, TEXT("v"), 1);
  KNOWN_DIFFERENCE(kDeletesSubtree) {
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyW(base, TEXT("tree")));
    EXPECT_FALSE(KeyExists(base, TEXT("Tree")));
    EXPECT_TRUE(Names(base, true).empty());

    DWORD size = 0;
    // The handle itself remains valid, so the answer is ERROR_KEY_DELETED and not
    // ERROR_INVALID_HANDLE, and it must still be closed, which succeeds below.
    EXPECT_EQ(ERROR_KEY_DELETED, RegQueryValueExW(deeper, TEXT("v"), nullptr, nullptr, nullptr, &size));
    EXPECT_EQ(ERROR_KEY_DELETED, RegSetValueExW(deeper, TEXT("w"), 0, REG_DWORD, (const BYTE*)&size, 4));
  }
  EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(deeper));
  RegCloseKey(CreateKey(base, TEXT("Tree\\Sub")));  // made anew, empty
  // Where the deletion was refused, the create above only opened the old key, which still has
  // Deeper. That makes this check part of the same difference.
  KNOWN_DIFFERENCE(kDeletesSubtree) { EXPECT_TRUE(SubkeysOf(base, TEXT("Tree\\Sub")).empty()); }
}

// ------------------------------------------------------- notifications

struct Watched {
  HKEY key;    // base\W, which has the value "v" and the subkey "Child" with "cv"
  HKEY child;  // base\W\Child
};

// One change and whether a watch on base\W must notice it. The test arms the watch with the filter
// and subtree flag given here.
struct NotifyCase {
  const char* name;
  DWORD filter;
  BOOL subtree;
  // Gets base as well as the watched keys, because some changes happen above W: a value set in its
  // parent, or the deletion of W itself.
  std::function<void(HKEY base, const Watched&)> change;
  bool signalled;
  // Null, the default, means that the expected answer holds on every platform.
  const char* knownDifference = nullptr;  // why Windows answers otherwise
};

TEST_F(RegistryTest, ANotificationIsSignalledByTheChangesItsFilterAndScopeCover) {
  // Adds a value that is not there before, so it covers creation. A change to an existing value
  // has its own case.
  auto setIn = [](HKEY key) { SetDword(key, TEXT("new"), 1); };
  // Most changes come in pairs that differ in one setting. A value set in Child is noticed only
  // with subtree, and a subkey created in W only by the name filter. Creating "child" merely opens
  // the existing Child, so it must not signal.
  const NotifyCase cases[] = {
      {"value set in the key", REG_NOTIFY_CHANGE_LAST_SET, FALSE, [&](HKEY, const Watched& w) { setIn(w.key); }, true},
      {"value set again", REG_NOTIFY_CHANGE_LAST_SET, FALSE, [](HKEY, const Watched& w) { SetDword(w.key, TEXT("v"), 9); }, true},
      {"value deleted", REG_NOTIFY_CHANGE_LAST_SET, FALSE, [](HKEY, const Watched& w) { RegDeleteValueW(w.key, TEXT("v")); }, true},
      {"value in a subkey", REG_NOTIFY_CHANGE_LAST_SET, FALSE, [&](HKEY, const Watched& w) { setIn(w.child); }, false},
      {"value in a subkey, subtree", REG_NOTIFY_CHANGE_LAST_SET, TRUE, [&](HKEY, const Watched& w) { setIn(w.child); }, true},
      {"value in the parent, subtree", REG_NOTIFY_CHANGE_LAST_SET, TRUE, [&](HKEY base, const Watched&) { setIn(base); }, false},
      {"subkey created, values watched", REG_NOTIFY_CHANGE_LAST_SET, FALSE, [](HKEY, const Watched& w) { RegCloseKey(CreateKey(w.key, TEXT("K"))); }, false},
      {"subkey created", REG_NOTIFY_CHANGE_NAME, FALSE, [](HKEY, const Watched& w) { RegCloseKey(CreateKey(w.key, TEXT("K"))); }, true},
      {"subkey opened by create", REG_NOTIFY_CHANGE_NAME, FALSE, [](HKEY, const Watched& w) { RegCloseKey(CreateKey(w.key, TEXT("child"))); }, false},
      {"subkey deleted", REG_NOTIFY_CHANGE_NAME, FALSE, [](HKEY, const Watched& w) { RegDeleteKeyW(w.key, TEXT("Child")); }, true},
      {"value set, names watched", REG_NOTIFY_CHANGE_NAME, FALSE, [&](HKEY, const Watched& w) { setIn(w.key); }, false},
      {"key created in a subkey", REG_NOTIFY_CHANGE_NAME, FALSE, [](HKEY, const Watched& w) { RegCloseKey(CreateKey(w.child, TEXT("K"))); }, false},
      {"key created in a subkey, subtree", REG_NOTIFY_CHANGE_NAME, TRUE, [](HKEY, const Watched& w) { RegCloseKey(CreateKey(w.child, TEXT("K"))); }, true},
      // The watched key is deleted with its subkey.
      {"the watched key deleted", REG_NOTIFY_CHANGE_LAST_SET, FALSE, [](HKEY base, const Watched&) { RegDeleteKeyW(base, TEXT("W")); }, true, kDeletesSubtree},
  };
  for (const NotifyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case gets new keys because some changes delete them. W is created before W\Child, as
    // members in braces are initialized in order.
    Watched w{CreateKey(base, TEXT("W")), CreateKey(base, TEXT("W\\Child"))};
    SetDword(w.key, TEXT("v"), 1);
    SetDword(w.child, TEXT("cv"), 1);
    // Armed after the values are set, or the preparation itself would signal the watch. The
    // expectation below checks that it starts unsignalled.
    HANDLE notify = CeFindFirstRegChange(w.key, c.subtree, c.filter);
    ASSERT_NE(INVALID_HANDLE_VALUE, notify);
    EXPECT_FALSE(Signalled(notify));
    c.change(base, w);
    KNOWN_DIFFERENCE_IF(c.knownDifference != nullptr, c.knownDifference) {
      EXPECT_EQ(c.signalled, Signalled(notify));
    }
    EXPECT_TRUE(CeFindCloseRegChange(notify));
    RegCloseKey(w.child);
    RegCloseKey(w.key);
    // Does nothing if the case has already deleted W.
    DeleteTree(base, TEXT("W"));
  }
}

TEST_F(RegistryTest, ANotificationStaysSignalledUntilRearmed) {
  HANDLE notify = CeFindFirstRegChange(base, FALSE, REG_NOTIFY_CHANGE_LAST_SET);
  ASSERT_NE(INVALID_HANDLE_VALUE, notify);
  SetDword(base, TEXT("Lock"), 1);
  EXPECT_TRUE(Signalled(notify));
  EXPECT_TRUE(Signalled(notify));  // a wait does not consume it
  // Rearms the same handle. Until then further changes could not be told apart from the first one.
  EXPECT_TRUE(CeFindNextRegChange(notify));
  EXPECT_FALSE(Signalled(notify));
  SetDword(base, TEXT("Lock"), 0);
  EXPECT_TRUE(Signalled(notify));

  EXPECT_TRUE(CeFindCloseRegChange(notify));
  // Once closed, the handle is refused by every call that takes it: a second close, a rearm and a
  // wait.
  EXPECT_FALSE(CeFindCloseRegChange(notify));
  EXPECT_FALSE(CeFindNextRegChange(notify));
  EXPECT_EQ(WAIT_FAILED, WaitForSingleObject(notify, 0));

  // A filter of 0 would watch for nothing, so no handle is given out. The same goes for a null
  // key.
  EXPECT_EQ(INVALID_HANDLE_VALUE, CeFindFirstRegChange(base, FALSE, 0));
  EXPECT_EQ(INVALID_HANDLE_VALUE, CeFindFirstRegChange(nullptr, FALSE, REG_NOTIFY_CHANGE_NAME));
}

// Lives on the stack of the test and is filled in by the thread, so it may only be read after the
// thread has ended.
struct Waiter {
  HANDLE notify;
  DWORD result;
  DWORD tick;
};

DWORD WINAPI WaitForChange(LPVOID parameter) {
  auto* w = static_cast<Waiter*>(parameter);
  w->result = WaitForSingleObject(w->notify, INFINITE);
  // Taken directly after the wait returns, so that it gives the time of the wakeup and not of the
  // thread's end.
  w->tick = GetTickCount();
  return 0;
}

TEST_F(RegistryTest, AChangeWakesAThreadWaitingOnTheNotification) {
  HKEY state = CreateKey(base, TEXT("State"));
  // Armed before the thread starts. A change that came before the thread reached its wait would
  // still be found signalled.
  Waiter w{CeFindFirstRegChange(state, FALSE, REG_NOTIFY_CHANGE_LAST_SET), 0, 0};
  DWORD start = GetTickCount();
  HANDLE thread = CreateThread(nullptr, 0, WaitForChange, &w, 0, nullptr);
  ASSERT_NE(nullptr, thread);
  // Gives the thread time to block, so that the change has to wake it and does not find it still
  // starting.
  Sleep(50);
  SetDword(state, TEXT("Lock"), 1);
  // Has a limit, so a wakeup that never comes fails the test instead of hanging it. Success also
  // means that the thread has finished with w.
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 1000));
  EXPECT_EQ(WAIT_OBJECT_0, w.result);
  // No time passes in cesim but the 50 ms of the Sleep, so the tick can be compared exactly.
  CESIM_ONLY("the exact time in virtual time") { EXPECT_EQ(start + 50, w.tick); }
  CloseHandle(thread);
  CeFindCloseRegChange(w.notify);
  RegCloseKey(state);
}

// --------------------------------------------------------- cesim only

TEST_F(RegistryTest, ChangesAreTracedWithTheKeysFullPath) {
  CESIM_ONLY_TEST("its trace");
  // Creates two keys with one call, which gives one line with the path as it was passed.
  HKEY key = CreateKey(base, TEXT("Sub\\Key"));
  RegCloseKey(CreateKey(base, TEXT("Sub")));  // exists: no line
  // The largest DWORD, to show that the trace prints it unsigned and not as -1.
  SetDword(key, TEXT("Lock"), 4294967295u);
  SetString(key, TEXT("Name"), TEXT("a \"b\""));
  const BYTE bytes[] = {0x01, 0xAB};
  RegSetValueExW(key, TEXT("Bin"), 0, REG_BINARY, bytes, 2);
  // The NUL that the compiler adds ends the list: x, 0, y, z, 0, 0 are 6 characters, and sizeof
  // counts all of them.
  const WCHAR multi[] = TEXT("x\0yz\0");
  RegSetValueExW(key, nullptr, 0, REG_MULTI_SZ, (const BYTE*)multi, sizeof multi);
  DWORD size = 0;
  RegQueryValueExW(key, TEXT("Lock"), nullptr, nullptr, nullptr, &size);  // reads: no line
  RegDeleteValueW(key, TEXT("Bin"));
  RegDeleteKeyW(base, TEXT("Sub"));
  RegCloseKey(key);
  const std::string at = "HKEY_CURRENT_USER\\Software\\cesim registry test";
  // A key shows as its full path and not as a handle. The number after the name is the type, and
  // the data is written to suit it: a decimal number, quoted text, hex bytes or a list. Closing a
  // key leaves no line.
  EXPECT_EQ((std::vector<std::string>{
                "RegCreateKeyExW(" + at + ", \"Sub\\Key\") = 0",
                "RegSetValueExW(" + at + "\\Sub\\Key, \"Lock\", 4, 4294967295) = 0",
                "RegSetValueExW(" + at + "\\Sub\\Key, \"Name\", 1, \"a \\\"b\\\"\") = 0",
                "RegSetValueExW(" + at + "\\Sub\\Key, \"Bin\", 3, 01 AB) = 0",
                "RegSetValueExW(" + at + "\\Sub\\Key, NULL, 7, [\"x\", \"yz\"]) = 0",
                "RegDeleteValueW(" + at + "\\Sub\\Key, \"Bin\") = 0",
                "RegDeleteKeyW(" + at + ", \"Sub\") = 0",
            }),
            TraceFrom("RegCreateKeyExW(" + at + ", \"Sub"));
}

TEST_F(RegistryTest, InjectedFailuresReturnThePlatformsErrorAndChangeNothing) {
  CESIM_ONLY_TEST("failure injection");
  struct Case {
    const char* function;
    // A function and not a result, so that the call happens only after the failure has been set
    // up.
    std::function<LONG()> call;
    LONG error;
  };
  // The calls below capture these variables by reference, so they must be declared before the
  // table and outlive it.
  HKEY key = nullptr;
  DWORD v = 1, size = 4;
  WCHAR name[16];
  DWORD length = 16;
  // Without this value the query, the enumeration and the deletion would fail anyway, and the
  // injected error would not stand out as clearly.
  SetDword(base, TEXT("v"), 1);
  const Case cases[] = {
      {"RegOpenKeyExW", [&] { return OpenKey(base, TEXT(""), &key); }, ERROR_ACCESS_DENIED},
      {"RegCreateKeyExW", [&] { return RegCreateKeyExW(base, TEXT("New"), 0, nullptr, 0, 0, nullptr, &key, nullptr); }, ERROR_NOT_ENOUGH_MEMORY},
      {"RegQueryValueExW", [&] { return RegQueryValueExW(base, TEXT("v"), nullptr, nullptr, (BYTE*)&v, &size); }, ERROR_ACCESS_DENIED},
      {"RegSetValueExW", [&] { return RegSetValueExW(base, TEXT("New"), 0, REG_DWORD, (BYTE*)&v, 4); }, ERROR_NOT_ENOUGH_MEMORY},
      {"RegEnumValueW", [&] { return RegEnumValueW(base, 0, name, &length, nullptr, nullptr, nullptr, nullptr); }, ERROR_ACCESS_DENIED},
      {"RegDeleteValueW", [&] { return RegDeleteValueW(base, TEXT("v")); }, ERROR_ACCESS_DENIED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    // Set directly before the call and cleared directly after it, so that it cannot hit a call of
    // the next case.
    cesim::Fail(c.function, 1, false);
    EXPECT_EQ(c.error, c.call());
    cesim::ClearFailures();
  }
  // "v" outlived the failed deletion, and "New" exists neither as a value nor, in the next check,
  // as a subkey: a call that fails this way changes nothing.
  EXPECT_EQ(std::vector<WString>{TEXT("v")}, Names(base, false));
  EXPECT_TRUE(Names(base, true).empty());

  cesim::Fail("CeFindFirstRegChange", 1, false);
  // This call returns a handle and not a code, so its error has to be read with GetLastError.
  EXPECT_EQ(INVALID_HANDLE_VALUE, CeFindFirstRegChange(base, FALSE, REG_NOTIFY_CHANGE_LAST_SET));
  EXPECT_EQ((DWORD)ERROR_NOT_ENOUGH_MEMORY, GetLastError());
}

TEST_F(RegistryTest, BootStartsWithAnEmptyRegistry) {
  CESIM_ONLY_TEST("Boot");
  SetDword(base, TEXT("v"), 1);
  // From here on base belongs to a device that no longer exists and must not be used until it is
  // replaced.
  cesim::Shutdown();
  cesim::Boot();
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kBase));
  // Gives TearDown a key of the new device to close and delete.
  base = CreateKey(HKEY_CURRENT_USER, kBase);
}

}  // namespace
