/*
 * Boots a simulated device, imports .reg text, runs the module's own loader and writes the
 * configuration it publishes as text. Describe goes from the settings and exception lists to the
 * bindings, Rules goes on to each binding's rules and actions, and at each level Fields reads the
 * record through the module's value table. BeginLoads has to precede the load and EndLoads the
 * device's shutdown, because they make and release the module's lock and events on that device.
 */
#include "support/loaded_configuration.h"

#include "config/loader.h"
#include "config/publication.h"
#include "config/values.h"
#include "device/vibration.h"
#include "tapmux.h"

#include "cesim/device.h"
#include "cesim/registry.h"

#include <cstdio>
#include <stdexcept>

namespace {

// A name of the table, or a gesture's: ASCII.
std::string Ascii(const WCHAR* name) { return std::string(name, name + std::char_traits<WCHAR>::length(name)); }

std::string Text(const String& s) {
  std::string out = "\"";
  for (DWORD i = 0; i < s.Length; i++) {
    char unit[8];
    WCHAR c = s.Chars[i];
    std::snprintf(unit, sizeof unit, c >= 0x20 && c < 0x7F && c != '"' && c != '\\' ? "%c" : "\\u%04X", (unsigned)c);
    out += unit;
  }
  return out + "\"";
}

// The fields of `record` that the table's rows of `level` (and of a
// payload's `actionType`) stand for, each as "Name=value".
std::string Fields(const void* record, BYTE level, BYTE actionType) {
  std::string out;
  for (DWORD i = 0; i < ValueCount; i++) {
    const ValueDef& def = Values[i];
    // Payload rows carry the action type they belong to; a caller that wants a record's common
    // fields passes 0.
    if (def.Level != level || def.ActionType != actionType) continue;
    const BYTE* field = (const BYTE*)record + def.Offset;
    std::string value;
    if (def.Kind == StringKind || def.Kind == EscapedKind)
      value = Text(*(const String*)field);
    else if (def.Kind == FlagKind)
      value = std::to_string(*field);
    else
      value = std::to_string(*(const LONG*)field);
    out += " " + Ascii(def.Name) + "=" + value;
  }
  return out;
}

std::string List(const char* name, const StringList& list) {
  std::string out = name;
  for (DWORD i = 0; i < list.Count; i++) out += " " + Text(list.Items[i]);
  return out + "\n";
}

std::string Rules(const KeyBinding& binding) {
  std::string out;
  for (DWORD r = 0; r < binding.RuleCount; r++) {
    const WindowRule* rule = binding.Rules[r];
    // An empty entry still gets its line, so the rules after it keep their numbers.
    out += "  rule " + std::to_string(r) + (rule ? Fields(rule, RuleLevel, 0) : " empty") + "\n";
    for (UINT g = 0; rule && g < GestureCount; g++) {
      const Action* action = rule->GestureActions[g];
      if (!action) continue;
      // Payload rows have offsets from the payload, not from the action, hence a second call with
      // its own base.
      out += "    " + Ascii(GestureNames[g]) + Fields(action, ActionLevel, 0) +
             Fields(&action->Payload, ActionLevel, (BYTE)action->ActionType) + "\n";
    }
  }
  return out;
}

std::string Describe(const Configuration& config) {
  std::string out = "settings" + Fields(&config.Settings, SettingsLevel, 0) + "\n";
  out += List("class exceptions", config.ClassExceptions);
  out += List("text exceptions", config.TextExceptions);
  out += List("process exceptions", config.ProcessExceptions);
  for (DWORD i = 0; i < config.BindingCount; i++) {
    const KeyBinding& binding = *config.Bindings[i];
    out += "binding " + std::string(binding.FnLayer ? "FN+" : "") + std::to_string(binding.KeyIndex) +
           Fields(&binding, BindingLevel, 0) + " rules=" + std::to_string(binding.RuleCount) + "\n" + Rules(binding);
  }
  return out;
}

}  // namespace

void BeginLoads() {
  InitializeCriticalSection(&StateLock);
  VibrateEvent = CreateEventW(NULL, TRUE, FALSE, NULL);
  VibrateStopEvent = CreateEventW(NULL, FALSE, FALSE, NULL);
}

void EndLoads() {
  // The thread goes first, so that it cannot meet a deleted lock or a closed event.
  StopVibrationThread();
  FreeAllConfigurations();
  DeleteCriticalSection(&StateLock);
  CloseHandle(VibrateEvent);
  CloseHandle(VibrateStopEvent);
  VibrateEvent = VibrateStopEvent = NULL;
}

std::string LoadedConfiguration(const std::string& regText) {
  cesim::Boot();
  BeginLoads();
  std::string error, text;
  bool imported = cesim::reg::ImportText(regText, "registry", &error);
  if (imported) {
    LoadConfiguration();
    text = Describe(*CurrentConfiguration());
  }
  EndLoads();
  cesim::Shutdown();
  // Thrown only after the device is shut down, so a failed import leaves nothing booted for the
  // next call.
  if (!imported) throw std::runtime_error(error);
  return text;
}
