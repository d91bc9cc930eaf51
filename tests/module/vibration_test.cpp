// Vibration pulses end to end: key-downs request them through KeyTrap, the
// module's vibration thread plays them on LED 1, reloads stop and start it.
#include "support/module_fixture.h"
#include "support/reg_text.h"
#include "platform/world/sim_host.h"

namespace {

const std::string VibrateOnKeyPress = RegFile(
    Settings(Dword("VibrateOnKeyPress", 1)));
const std::string VibrationOff = RegFile(
    Settings(Dword("VibrateOnKeyPress", 0)));

// The vibrator's switchings with their times: "25 off".
std::vector<std::string> Pulses() {
  std::vector<std::string> pulses;
  for (const cesim::TraceLine& line : cesim::TraceLines()) {
    if (line.text == "NLedSetDevice(2, {LedNum=1, OffOnBlink=1})")
      pulses.push_back(std::to_string(line.time) + " on");
    else if (line.text == "NLedSetDevice(2, {LedNum=1, OffOnBlink=0})")
      pulses.push_back(std::to_string(line.time) + " off");
    else if (line.text.rfind("NLedSetDevice", 0) == 0)
      pulses.push_back("unexpected " + line.text);
  }
  return pulses;
}

class VibrationTest : public ModuleTest {};

TEST_F(VibrationTest, QuickRequestsPlayBackToBackThenTheThreadRests) {
  ImportRegistry(VibrateOnKeyPress);
  SimHost host({u"Up", u"Down"});
  Load();
  host.Init();
  host.Down(0);
  host.Down(1);
  host.Down(0);
  Sleep(1000);
  EXPECT_EQ(Pulses(), (std::vector<std::string>{"0 on", "25 off", "35 on", "60 off", "70 on", "95 off"}));
  host.Down(1);
  Sleep(1000);
  EXPECT_EQ(Pulses().size(), 8u) << "a later request plays one pulse, none owed from before";
  EXPECT_EQ(Pulses().back(), "1025 off");
}

TEST_F(VibrationTest, PulsesOwedAcrossAStopArePlayedWhenALoadStartsItAgain) {
  ImportRegistry(VibrateOnKeyPress);
  SimHost host({u"Up", u"Down"});
  ConfigApp app;
  Load();
  host.Init();
  host.Down(0);
  host.Down(0);
  host.Down(0);
  ImportRegistry(VibrationOff);
  app.SettingsChanged();  // stops the thread after its first pulse; the load polls it at 100 ms
  EXPECT_EQ(cesim::Now() - 2001, 100u);
  Sleep(500);
  EXPECT_EQ(Pulses(), (std::vector<std::string>{"0 on", "25 off"}));
  ImportRegistry(VibrateOnKeyPress);
  app.SettingsChanged();
  Sleep(500);
  EXPECT_EQ(Pulses(), (std::vector<std::string>{"0 on", "25 off", "600 on", "625 off", "635 on", "660 off"}));
}

TEST_F(VibrationTest, UnloadStopsTheThreadWithPulsesOwed) {
  ImportRegistry(VibrateOnKeyPress);
  SimHost host({u"Up", u"Down"});
  Load();
  host.Init();
  for (int i = 0; i < 5; i++) host.Down(0);
  Sleep(30);
  Unload();  // checks that no thread or handle is left
  EXPECT_EQ(Pulses().front(), "0 on");
}

}  // namespace
