// Init: binding the host's entry points, the FN key and the key-name list,
// driven with the simulated host's image on a booted device.
#include "support/device_fixture.h"
#include "platform/world/sim_host.h"
#include "tapmux.h"

#include "cesim/services.h"

#include <cstdio>

namespace {

// Two upper-case digits per byte with one space between, so {0x55, 0x70} gives "55 70"; no bytes
// give "".
std::string Hex(const std::vector<BYTE>& bytes) {
  std::string out;
  for (BYTE b : bytes) {
    // Room for the longest piece: a space, two digits and the terminating null.
    char pair[4];
    snprintf(pair, sizeof(pair), out.empty() ? "%02X" : " %02X", b);
    out += pair;
  }
  return out;
}

// Takes the whole argument set so that a test can change one field of host.Args() and leave the
// rest valid.
void CallInit(const SimHost::InitArgs& a) {
  ::Init(a.addressInsideHost, a.rvaKeyDown, a.rvaKeyUp, a.rvaKeyHold, a.rvaKeyTablePointer,
         a.keyCount);
}

// The archive's binding is module-wide; every test starts from the state at load.
class KeyNamesTest : public DeviceTest {
 protected:
  // The old list has to go as well as the pointers: Init keeps a list that is already published,
  // so a leftover one would hide the names of the next test's host.
  void SetUp() override {
    DeviceTest::SetUp();
    Host.HostKeyDown = nullptr;
    Host.HostKeyUp = nullptr;
    Host.HostKeyHold = nullptr;
    Host.FnKeyIndex = 0;
    if (Host.KeyNameList) LocalFree(Host.KeyNameList);
    Host.KeyNameList = nullptr;
    Host.KeyNameListLength = 0;
  }
  // A missing list and a list of length 0 both read as "", so a test that must tell them apart
  // checks KeyNameList itself.
  std::string Published() const {
    if (Host.KeyNameList == nullptr) return "";
    return Hex(std::vector<BYTE>(Host.KeyNameList, Host.KeyNameList + Host.KeyNameListLength));
  }
};

struct NamesCase {
  const char* name;
  SimHost::KeyNames keys;
  std::string bytes;
  LONG fnKey;
};

// 40 characters, of which the table expects the first 31 (A to Z, then a to e) to be kept.
const std::u16string Forty = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";

// Byte 01 stands between names, not after the last, so three nameless keys give two separators.
// The FN key is the last name that begins with "func" in either case: "FUN" is too short,
// "FUNCTION" at index 3 beats "Func" at 1. Index 0 also means no FN key, so a "FUNC" there looks
// the same as none.
const NamesCase kNames[] = {
    {"up_func1_nameless", {u"Up", u"FUNC1", std::nullopt}, "55 70 01 46 55 4E 43 31 01", 1},
    {"one_key", {u"Up"}, "55 70", 0},
    {"only_nameless", {std::nullopt, std::nullopt, std::nullopt}, "01 01", 0},
    {"empty_name", {u"A", u"", u"B"}, "41 01 01 42", 0},
    {"forty_characters", {Forty}, Hex(std::vector<BYTE>(Forty.begin(), Forty.begin() + 31)), 0},
    {"ansi_code_page", {u"\u00C4nd\u20AC"}, "C4 6E 64 80", 0},
    {"lowercase_func", {u"A", u"func"}, "41 01 66 75 6E 63", 1},
    {"func_at_index_0", {u"FUNC", u"A"}, "46 55 4E 43 01 41", 0},
    {"two_func_last_wins", {u"A", u"Func", u"FUN", u"FUNCTION"},
     "41 01 46 75 6E 63 01 46 55 4E 01 46 55 4E 43 54 49 4F 4E", 3},
    {"no_keys", {}, "", 0},
};

class KeyNameListTest : public KeyNamesTest, public ::testing::WithParamInterface<NamesCase> {};

TEST_P(KeyNameListTest, ListBytesAndFnKey) {
  const NamesCase& c = GetParam();
  SimHost host(c.keys);
  CallInit(host.Args());
  EXPECT_EQ(Published(), c.bytes);
  EXPECT_EQ(Host.FnKeyIndex, c.fnKey);
}

INSTANTIATE_TEST_SUITE_P(Table, KeyNameListTest, ::testing::ValuesIn(kNames),
                         [](const ::testing::TestParamInfo<NamesCase>& info) {
                           // The name becomes part of the test's name, so it must be unique and
                           // hold only letters, digits and underscores.
                           return std::string(info.param.name);
                         });

TEST_F(KeyNamesTest, NameThatDoesNotConvertIsEmpty) {
  SimHost host({u"A", u"B", u"C"});
  // Only the second conversion fails, so B leaves an empty entry between two separators and C
  // still follows in its place.
  cesim::Fail("WideCharToMultiByte", 2, false);
  CallInit(host.Args());
  EXPECT_EQ(Published(), "41 01 01 43");
}

TEST_F(KeyNamesTest, EntryPointsCallTheHost) {
  SimHost host({u"A", u"B"});
  CallInit(host.Args());
  cesim::ClearTrace();
  Host.HostKeyDown(1, 10);
  Host.HostKeyHold(1, 20);
  Host.HostKeyUp(1, 30);
  EXPECT_EQ(cesim::TraceTexts(),
            (std::vector<std::string>{"HostKeyDown(1, 10)", "HostKeyHold(1, 20)", "HostKeyUp(1, 30)"}));
}

TEST_F(KeyNamesTest, NoKeyTableBindsEntryPointsOnly) {
  SimHost host({u"A", u"FUNC"});
  SimHost::InitArgs args = host.Args();
  // The three entry points do not depend on the key table, so they must be bound even when there
  // are no names to read.
  args.rvaKeyTablePointer = 0;
  CallInit(args);
  EXPECT_NE(Host.HostKeyDown, nullptr);
  EXPECT_NE(Host.HostKeyUp, nullptr);
  EXPECT_NE(Host.HostKeyHold, nullptr);
  EXPECT_EQ(Host.FnKeyIndex, 0);
  EXPECT_EQ(Host.KeyNameList, nullptr);
  EXPECT_EQ(Host.KeyNameListLength, 0);
}

TEST_F(KeyNamesTest, AddressOutsideTheHostBindsNothing) {
  SimHost host({u"A", u"FUNC"});
  int onTheStack = 0;
  // Null and a stack address both lie outside the host's image, so there is no base to add the
  // offsets to.
  for (DWORD_PTR address : {(DWORD_PTR)0, (DWORD_PTR)&onTheStack}) {
    SimHost::InitArgs args = host.Args();
    args.addressInsideHost = address;
    CallInit(args);
    EXPECT_EQ(Host.HostKeyDown, nullptr);
    EXPECT_EQ(Host.FnKeyIndex, 0);
    EXPECT_EQ(Host.KeyNameListLength, 0);
  }
}

TEST_F(KeyNamesTest, SecondInitKeepsAPublishedList) {
  SimHost host({u"Up", u"Down", u"FUNC"});
  SimHost::InitArgs args = host.Args();
  CallInit(args);
  const BYTE* published = Host.KeyNameList;
  // A list rebuilt from two keys would lose "FUNC" and the FN index with it; the same pointer,
  // bytes and index 2 show that the first result stands.
  args.keyCount = 2;
  CallInit(args);
  EXPECT_EQ(Published(), "55 70 01 44 6F 77 6E 01 46 55 4E 43");
  EXPECT_EQ(Host.KeyNameList, published);
  EXPECT_EQ(Host.FnKeyIndex, 2);
}

}  // namespace
