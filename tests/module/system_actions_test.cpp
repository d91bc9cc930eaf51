// The system actions, run end to end from a registry configuration and a
// click, each seen through the platform calls it makes, in order.
#include "action_harness.h"

#include <algorithm>

namespace {

// ------------------------------------------------------------ Bluetooth

const std::string LoadBthutil = "LoadLibraryW(\"bthutil.dll\") = <bthutil.dll>";
const std::string BthutilMissing = "LoadLibraryW(\"bthutil.dll\") = NULL";

std::string TrayName() {
  WCHAR title[64] = {0};
  GetWindowTextW(cesim::bt::Tray(), title, 64);
  return "<WCE_BTTRAY \"" + std::string(title, title + wcslen(title)) + "\">";
}

Lines TrayExchange(int status, int config) {
  return {"SendMessageW(" + TrayName() + ", \"WIDCOMM_WM_GETSTACKSTATUS\", 0, 0) = " + std::to_string(status),
          "SendMessageW(" + TrayName() + ", \"WIDCOMM_WM_SETSTACKCONFIG\", " + std::to_string(config) + ", 0) = 0"};
}

TEST_F(ActionTest, BluetoothThroughTheTrayWindowAsksItsStatusAndSwitchesTheStack) {
  struct Row {
    int status;
    bool discoverable;
    int config;
  } rows[] = {{0, false, 1}, {0, true, 1}, {5, false, 0}, {1, true, 0}};
  for (const Row& row : rows) {
    cesim::bt::SetTray(true, row.status);
    EXPECT_EQ(Run(Type(6) + Dword("Discoverable", row.discoverable)), TrayExchange(row.status, row.config))
        << "status " << row.status;
    EXPECT_EQ(cesim::bt::TrayConfigs().back(), (WPARAM)row.config);
  }
}

TEST_F(ActionTest, BluetoothThroughTheLibraryLoadsItOnceAndTogglesTheRadio) {
  struct Row {
    DWORD radio;
    bool discoverable;
    int mode;
  } rows[] = {{BTH_POWER_OFF, true, 2}, {BTH_POWER_OFF, false, 1}, {BTH_CONNECTABLE, true, 0},
              {BTH_DISCOVERABLE, false, 0}, {7, false, 0}};
  Lines first = {LoadBthutil};
  for (const Row& row : rows) {
    cesim::bt::SetRadio(row.radio);
    EXPECT_EQ(Run(Type(6) + Dword("Discoverable", row.discoverable)),
              Concat(first, {"BthSetMode(" + std::to_string(row.mode) + ")"}))
        << "radio " << row.radio;
    first.clear();
  }
}

TEST_F(ActionTest, BluetoothRouteIsChosenOnEveryCall) {
  Configure(Type(6));
  cesim::bt::SetTray(true, 0);
  EXPECT_EQ(RunClick(), TrayExchange(0, 1));
  cesim::bt::SetTray(false);
  EXPECT_EQ(RunClick(), (Lines{LoadBthutil, "BthSetMode(1)"}));
}

TEST_F(ActionTest, BluetoothLibraryIsRetriedWhileMissingOrIncomplete) {
  Configure(Type(6));
  cesim::bt::SetLibrary(false);
  EXPECT_EQ(RunClick(), Lines{BthutilMissing});
  EXPECT_EQ(RunClick(), Lines{BthutilMissing});
  // Loaded but without BthSetMode: it stays loaded, its exports are sought again.
  cesim::bt::SetLibrary(true, true, false);
  EXPECT_EQ(RunClick(), Lines{LoadBthutil});
  EXPECT_EQ(RunClick(), Lines());
  cesim::bt::SetLibrary(true);
  EXPECT_EQ(RunClick(), Lines{"BthSetMode(1)"});
  EXPECT_EQ(cesim::loader::References(u"bthutil.dll"), 1);
}

TEST_F(ActionTest, BluetoothDoesNothingWhenTheRadioCannotBeRead) {
  Configure(Type(6));
  cesim::Fail("BthGetMode");
  EXPECT_EQ(RunClick(), Lines{LoadBthutil});
  EXPECT_EQ(cesim::bt::Radio(), (DWORD)BTH_POWER_OFF);
}

TEST_F(ActionTest, UnloadFreesTheBluetoothLibraryOnlyWhenLoaded) {
  Configure(Type(6));
  RunClick();
  ASSERT_EQ(cesim::loader::References(u"bthutil.dll"), 1);
  cesim::ClearTrace();
  Unload();
  Lines lines = cesim::TraceTexts();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "FreeLibrary(<bthutil.dll>)"), 1);
  EXPECT_EQ(cesim::loader::References(u"bthutil.dll"), 0);

  Load();
  cesim::ClearTrace();
  Unload();
  lines = cesim::TraceTexts();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "FreeLibrary(<bthutil.dll>)"), 0);
}

// ---------------------------------------------------------------- Wi-Fi

const std::string Ndis = "{98C5250D-C29A-4985-AE5F-AFE5367E5006}";

std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The power manager's list of devices with their classes, in this order.
std::string PowerStateKey(const std::vector<std::string>& names) {
  std::string text = "[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Power\\State]\n";
  for (const std::string& name : names) text += Dword(name, 0);
  return text;
}

std::string SetPower(const std::string& device, int state) {
  std::string quoted = "\"" + device + "\"";
  return "SetDevicePower(" + quoted + ", 1, " + std::to_string(state) + ")";
}

TEST_F(ActionTest, WifiSwitchesTheFirstNetworkAdapterListed) {
  const std::string wlan1 = Ndis + "\\WLAN1", wlan2 = Ndis + "\\WLAN2";
  // Another class, and the adapter class in other letters, come first.
  ImportRegistry("REGEDIT4\n\n" + PowerStateKey({"{A32942B7-920C-486B-B0E6-92A702A99B35}\\BKL1:",
                                                 "{98c5250d-c29a-4985-ae5f-afe5367e5006}\\LOWER", wlan1,
                                                 wlan2}));
  cesim::power::SetDevice(Wide(wlan2), D4);
  cesim::power::SetDevice(Wide("{98c5250d-c29a-4985-ae5f-afe5367e5006}\\LOWER"), D4);
  struct Row {
    CEDEVICE_POWER_STATE from, to;
  } rows[] = {{D4, D0}, {D0, D4}, {D1, D4}, {D3, D4}};
  Configure(Type(7));
  for (const Row& row : rows) {
    cesim::power::SetDevice(Wide(wlan1), row.from);
    EXPECT_EQ(RunClick(), Lines{SetPower(wlan1, row.to)}) << "from D" << row.from;
    EXPECT_EQ(cesim::power::DeviceState(Wide(wlan2)), D4);
  }
}

TEST_F(ActionTest, WifiDoesNothingWithoutAKeyAnAdapterOrItsState) {
  const std::string wlan1 = Ndis + "\\WLAN1";
  struct Row {
    const char* name;
    std::string registry;
    bool known;
  } rows[] = {
      // First: the power manager knows a device from then on.
      {"adapter unknown to the power manager", PowerStateKey({wlan1}), false},
      {"no power-state key", "", true},
      {"no adapter listed", PowerStateKey({"{A32942B7-920C-486B-B0E6-92A702A99B35}\\BKL1:"}), true},
  };
  for (const Row& row : rows) {
    ImportRegistry("REGEDIT4\n\n[-HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Power]\n\n" +
                   row.registry);
    if (row.known) cesim::power::SetDevice(Wide(wlan1), D4);
    EXPECT_EQ(Run(Type(7)), Lines()) << row.name;
  }
}

// ---------------------------------------------------------------- power

TEST_F(ActionTest, PowerControlRequestsItsStateWithForce) {
  struct Row {
    LONG type;
    DWORD current;    // what GetSystemPowerState reports
    DWORD queryError;
    std::string line;
  } rows[] = {
      {0, POWER_STATE_IDLE, 0, "SetSystemPowerState(NULL, 0x10000, 0x1000)"},
      {0, POWER_STATE_ON, 0, "SetSystemPowerState(NULL, 0x100000, 0x1000)"},
      {0, POWER_STATE_IDLE, ERROR_INVALID_PARAMETER, "SetSystemPowerState(NULL, 0x100000, 0x1000)"},
      {1, POWER_STATE_ON, 0, "SetSystemPowerState(NULL, 0x200000, 0x1000)"},
      {2, POWER_STATE_ON, 0, "SetSystemPowerState(NULL, 0x800000, 0x1000)"},
      {7, POWER_STATE_ON, 0, "SetSystemPowerState(NULL, 0x0, 0x1000) = 87"},
  };
  for (const Row& row : rows) {
    Configure(Type(8) + Dword("PowerType", row.type));
    // The key press itself keeps the device on; the state is set after it.
    Lines lines = RunClick([&] {
      cesim::power::SetSystemState(row.current);
      cesim::power::SetSystemStateError(row.queryError);
    });
    EXPECT_EQ(lines, Lines{row.line}) << "type " << row.type << ", flags " << row.current;
    cesim::power::SetSystemStateError(0);
  }
}

// ------------------------------------------------------------- rotation

std::string Rotation(DWORD dmdo) {
  std::string fields = "dmSize=" + std::to_string(sizeof(DEVMODEW)) + ", dmFields=0x800000";
  if (dmdo) fields += ", dmDisplayOrientation=0x" + std::to_string(dmdo);
  return "ChangeDisplaySettingsEx(NULL, {" + fields + "}, NULL, 0x40000000, NULL) = 0";
}

TEST_F(ActionTest, RotateScreenSetsTheOrientationOfItsTable) {
  struct Row {
    LONG type, angle;
    DWORD current, next;
  } rows[] = {
      {0, 3, DMDO_0, DMDO_270},   {0, 1, DMDO_0, DMDO_90},   {0, 2, DMDO_0, DMDO_180},
      {0, 0, DMDO_0, DMDO_0},     {0, 9, DMDO_0, DMDO_0},    {0, 3, DMDO_90, DMDO_0},
      {0, 3, DMDO_270, DMDO_0},   {0, 1, DMDO_180, DMDO_0},  {1, 0, DMDO_0, DMDO_270},
      {1, 0, DMDO_270, DMDO_180}, {1, 2, DMDO_180, DMDO_90}, {1, 0, DMDO_90, DMDO_0},
      {2, 3, DMDO_180, DMDO_0},   {-1, 0, DMDO_0, DMDO_0},
  };
  for (const Row& row : rows) {
    cesim::display::SetOrientation(row.current);
    EXPECT_EQ(Run(Type(9) + Dword("RotationType", row.type) + Dword("RotationAngle", row.angle)),
              Lines{Rotation(row.next)})
        << "type " << row.type << ", angle " << row.angle << ", from " << row.current;
    EXPECT_EQ(cesim::display::Orientation(), row.next);
  }
}

TEST_F(ActionTest, RotateScreenStepsAQuarterTurnAtATime) {
  Configure(Type(9) + Dword("RotationType", 1));
  Lines lines;
  for (int i = 0; i < 4; i++) lines = Concat(lines, RunClick());
  EXPECT_EQ(lines, (Lines{Rotation(DMDO_270), Rotation(DMDO_180), Rotation(DMDO_90), Rotation(DMDO_0)}));
}

TEST_F(ActionTest, RotateScreenLeavesTheOrientationWhenAQueryFails) {
  Configure(Type(9) + Dword("RotationType", 1));
  cesim::display::SetOrientation(DMDO_90);
  for (uint32_t failing : {1u, 2u}) {
    cesim::Fail("ChangeDisplaySettingsEx", failing, false);
    EXPECT_EQ(RunClick(), Lines()) << "query " << failing;
  }
  cesim::ClearFailures();
  cesim::display::SetReportsOrientations(false);
  EXPECT_EQ(RunClick(), Lines());
  EXPECT_EQ(cesim::display::Orientation(), (DWORD)DMDO_90);
}

// -------------------------------------------------------------- hang-up

// Ends every connection, as the user would from the connection manager.
void HangUpAll() {
  RASCONN connections[16] = {};
  connections[0].dwSize = sizeof(RASCONN);
  DWORD size = sizeof connections, count = 0;
  if (RasEnumConnections(connections, &size, &count) != 0) return;
  for (DWORD i = 0; i < count; i++) RasHangUp(connections[i].hrasconn);
}

TEST_F(ActionTest, HangUpEndsOnlyTheFirstOfTheConnectionsTheBufferHolds) {
  struct Row {
    int connections;
    bool hangsUp;
  } rows[] = {{0, false}, {1, true}, {2, true}, {10, true}, {11, false}};
  Configure(Type(10));
  for (const Row& row : rows) {
    DWORD first = 0;
    for (int i = 0; i < row.connections; i++) {
      DWORD number = cesim::ras::Add(u"GPRS");
      if (i == 0) first = number;
    }
    Lines expected;
    if (row.hangsUp) expected.push_back("RasHangUp(" + std::to_string(first) + ")");
    EXPECT_EQ(RunClick(), expected) << row.connections << " connections";
    EXPECT_EQ(cesim::ras::Active().size(), row.connections - expected.size());
    HangUpAll();
  }
}

// -------------------------------------------------------- native key press

TEST_F(ActionTest, NativeKeyPressReplaysTheKeyThroughTheHost) {
  Configure(Type(11));
  DWORD t = GetTickCount();
  EXPECT_EQ(RunClick(), (Lines{"HostKeyDown(5, " + std::to_string(t) + ")",
                               "HostKeyHold(5, " + std::to_string(t + 10) + ")",
                               "HostKeyUp(5, " + std::to_string(t + 20) + ")"}));
}

TEST_F(ActionTest, NativeKeyPressDoesNothingForAnUnboundHost) {
  BindHost(false);
  EXPECT_EQ(Run(Type(11)), Lines());
}

}  // namespace
