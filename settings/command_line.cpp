/*
 * Turns the command line into one command and runs it without a screen, answering with an exit
 * code and debug text. ParseCommandLine cuts the text into words and settles on a kind; RunCommand
 * then registers the protocol, switches learning mode off and hands over to Reload, Import or
 * Export. Import reads and checks the whole file before it replaces the registry tree, then
 * notifies the module. Export writes the tree along with whatever key names it could fetch. The
 * protocol has to be registered first, because switching learning off and notifying the module
 * both use it.
 */
#include "settings/command_line.h"

#include "config/values.h"
#include "settings/file_io.h"
#include "settings/memory.h"
#include "settings/peer.h"
#include "settings/reg_file.h"
#include "settings/registry_tree.h"

namespace {

bool IsBlank(WCHAR c) { return c == ' ' || c == '\t'; }

// The next word of `*text` (double quotes around a word with blanks) into
// `word`; false at the end, or for a word too long for it.
bool NextWord(const WCHAR** text, WCHAR (&word)[MAX_PATH], bool* tooLong) {
  const WCHAR* c = *text;
  while (IsBlank(*c)) c++;
  if (*c == 0) return false;
  DWORD length = 0;
  bool quoted = false;
  // Quotes toggle wherever they stand and are dropped, so a"b c"d gives ab cd; an unclosed quote
  // takes the rest of the text.
  for (; *c != 0 && (quoted || !IsBlank(*c)); c++) {
    if (*c == '"') {
      quoted = !quoted;
      continue;
    }
    // At most 259 characters and the NUL fit. The rest of a longer word is skipped, yet the
    // function still returns true: *tooLong alone tells, and it is not reset here.
    if (length + 1 == MAX_PATH) *tooLong = true;
    if (length + 1 < MAX_PATH) word[length++] = *c;
  }
  // A word of just two quotes ends up empty and still counts as a word; ParseCommandLine refuses
  // it as a file name.
  word[length] = 0;
  *text = c;
  return true;
}

bool IsSwitch(const WCHAR* word, const WCHAR* name) {
  return (word[0] == '/' || word[0] == '-') && _wcsicmp(word + 1, name) == 0;
}

// One line on the debug channel: "tapmux-settings: WHAT[ FILE][:LINE][: DETAIL]".
void Say(const WCHAR* what, const WCHAR* file, size_t line, const char* detail) {
  // The limits below leave room for the line number, the separators, the newline and the NUL: the
  // parts stop at MAX_PATH + 300, the detail at MAX_PATH + 500.
  WCHAR text[MAX_PATH + 512];
  DWORD at = 0;
  const WCHAR* parts[3] = {TEXT("tapmux-settings: "), what, file};
  for (int p = 0; p < 3; p++)
    for (const WCHAR* c = parts[p]; c != NULL && *c != 0 && at < MAX_PATH + 300; c++) text[at++] = *c;
  if (line != 0) {
    WCHAR digits[12];
    int count = 0;
    // Digits come out lowest first and are copied back in reverse: 120 is held as 0, 2, 1.
    do {
      digits[count++] = (WCHAR)('0' + line % 10);
      line /= 10;
    } while (line != 0);
    text[at++] = ':';
    while (count > 0) text[at++] = digits[--count];
  }
  if (detail != NULL && *detail != 0) {
    text[at++] = ':';
    text[at++] = ' ';
    // Going through unsigned char keeps bytes from 0x80 up from being sign-extended into 0xFFxx.
    for (; *detail != 0 && at < MAX_PATH + 500; detail++) text[at++] = (WCHAR)(unsigned char)*detail;
  }
  text[at++] = '\n';
  text[at] = 0;
  OutputDebugStringW(text);
}

int Reload(const Protocol& protocol) {
  if (NotifySettingsChanged(protocol)) return ExitDone;
  Say(TEXT("no module runs: nothing to reload"), NULL, 0, NULL);
  return ExitNoModule;
}

int Import(const Protocol& protocol, const WCHAR* file) {
  RegBuffer bytes;
  RegBufferInit(bytes, AppMemory);
  if (!ReadWholeFile(file, bytes)) {
    RegBufferFree(bytes);
    Say(TEXT("cannot read "), file, 0, NULL);
    return bytes.Failed ? ExitNoMemory : ExitFileUnusable;
  }
  TreeKey* current = NULL;
  if (!ReadRegistryTree(HKEY_LOCAL_MACHINE, RootPath, &current)) {
    RegBufferFree(bytes);
    Say(TEXT("cannot read the settings in the registry"), NULL, 0, NULL);
    return ExitRegistryFailed;
  }
  ImportPlan plan;
  // The plan holds the whole tree to store, so the registry stays untouched until the plan is
  // ready. It must own its data, since the file's bytes and the current tree are freed right
  // after.
  PrepareImport(bytes.Data, bytes.Size, current, &plan);
  RegBufferFree(bytes);
  FreeKey(current);
  if (plan.Result == ImportNoMemory) return ExitNoMemory;
  if (plan.Result != ImportReady) {
    Say(TEXT("refused: "), file, plan.Line, ImportRefusal(plan));
    return ExitFileRefused;
  }
  bool written = ReplaceRegistryTree(HKEY_LOCAL_MACHINE, RootPath, plan.Tree);
  FreeImportPlan(plan);
  if (!written) {
    Say(TEXT("the registry could not be written; it holds the settings it held"), NULL, 0, NULL);
    return ExitRegistryFailed;
  }
  if (NotifySettingsChanged(protocol)) return ExitDone;
  Say(TEXT("written; no module runs to reload them"), NULL, 0, NULL);
  return ExitNoModule;
}

int Export(HINSTANCE instance, const WCHAR* file) {
  TreeKey* tree = NULL;
  if (!ReadRegistryTree(HKEY_LOCAL_MACHINE, RootPath, &tree)) {
    Say(TEXT("cannot read the settings in the registry"), NULL, 0, NULL);
    return ExitRegistryFailed;
  }
  KeyNames names = {NULL, 0};
  // Keeps this value when the peer cannot be opened, so the export goes on without names and ends
  // in ExitNoModule.
  KeyNamesResult fetched = KeyNamesNoModule;
  Peer peer;
  if (OpenPeer(peer, instance)) {
    fetched = FetchKeyNames(peer, &names);
    ClosePeer(peer);
  }
  RegBuffer bytes;
  RegBufferInit(bytes, AppMemory);
  bool made = ExportTree(tree, names, bytes);
  FreeKey(tree);
  FreeKeyNames(names);
  int code = ExitDone;
  // The order ranks the failures: no memory for the text, then a file that cannot be written, and
  // the missing key names only once the file is complete.
  if (!made)
    code = ExitNoMemory;
  else if (!WriteWholeFile(file, bytes.Data, (DWORD)bytes.Size))
    code = ExitFileUnusable;
  else if (fetched != KeyNamesReceived)
    code = fetched == KeyNamesNoMemory ? ExitNoMemory : ExitNoModule;
  RegBufferFree(bytes);
  if (code == ExitFileUnusable) Say(TEXT("cannot write "), file, 0, NULL);
  if (code == ExitNoModule && fetched == KeyNamesNoModule)
    Say(TEXT("exported without the key names: no module runs"), NULL, 0, NULL);
  if (code == ExitNoModule && fetched == KeyNamesNoReply)
    Say(TEXT("exported without the key names: no reply (the keyboard driver has not bound the module yet)"), NULL,
        0, NULL);
  return code;
}

}  // namespace

void ParseCommandLine(const WCHAR* text, Command* command) {
  WCHAR word[MAX_PATH];
  bool tooLong = false;
  command->Kind = NoCommand;
  command->File[0] = 0;
  if (text == NULL || !NextWord(&text, word, &tooLong)) return;
  // BadCommand stands until the checks below have passed, so each early return from here on
  // refuses the line.
  command->Kind = BadCommand;
  CommandKind kind = IsSwitch(word, TEXT("reload"))   ? ReloadCommand
                     : IsSwitch(word, TEXT("import")) ? ImportCommand
                     : IsSwitch(word, TEXT("export")) ? ExportCommand
                                                      : BadCommand;
  bool file = kind == ImportCommand || kind == ExportCommand;
  if (file && !NextWord(&text, command->File, &tooLong)) return;
  // A further word, a cut word or an empty file name refuses the line: /import a b is a usage
  // error, /import "a b" is not.
  if (NextWord(&text, word, &tooLong) || tooLong || (file && command->File[0] == 0)) return;
  command->Kind = kind;
}

int RunCommand(HINSTANCE instance, const Command& command) {
  Protocol protocol;
  RegisterProtocol(protocol);
  SwitchLearningOff(protocol);
  switch (command.Kind) {
    case ReloadCommand: return Reload(protocol);
    case ImportCommand: return Import(protocol, command.File);
    case ExportCommand: return Export(instance, command.File);
    case NoCommand: return ExitDone;
    case BadCommand: break;
  }
  Say(TEXT("usage: tapmux-settings.exe [/reload | /import FILE | /export FILE]"), NULL, 0, NULL);
  return ExitBadCommandLine;
}
