/*
 * Runs a script line by line on the calling thread and stops at the first failure. RunScript
 * splits each line into words, keeps the raw text beside them and hands both to Runner, whose Run
 * picks a handler by the first word. A handler returns an empty string for success and a message
 * otherwise, which Fail prints together with the pending lines of the channels. At the end of the
 * script, or at exit, Finish looks for leftovers.
 */
#include "script.h"

#include "host_windows.h"
#include "module.h"
#include "observations.h"
#include "probe.h"
#include "programs.h"
#include "text.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace {

// How long an expectation waits for what it names.
const DWORD ExpectTimeoutMs = 10000;
const DWORD ProgramTimeoutMs = 30000;
const DWORD UnloadTimeoutMs = 10000;

// One line of the script: its words (double quotes group words), and the
// text after the first `skip` words as written.
struct Command {
  std::vector<std::string> Words;
  std::string Line;
  std::string Rest(size_t skip) const;
};

// Walks the raw line past `skip` words by the same quoting rule as Words, then trims blanks and a
// trailing carriage return. For `expect win "a b" c`, Rest(2) gives `"a b" c` with its quotes. Too
// few words give an empty string.
std::string Command::Rest(size_t skip) const {
  size_t at = 0;
  for (size_t i = 0; i < skip; i++) {
    at = Line.find_first_not_of(" \t", at);
    if (at == std::string::npos) return std::string();
    // A missing closing quote makes find return npos, and npos + 1 wraps to 0, which the next line
    // catches.
    at = Line[at] == '"' ? Line.find('"', at + 1) + 1 : Line.find_first_of(" \t", at);
    if (at == std::string::npos || at == 0) return std::string();
  }
  size_t start = Line.find_first_not_of(" \t", at);
  if (start == std::string::npos) return std::string();
  size_t end = Line.find_last_not_of(" \t\r");
  return Line.substr(start, end - start + 1);
}

// Quotes count only where a word begins: `a"b c"` gives `a"b` and `c"`, while `"b c"` gives one
// word and `""` an empty one. A quote left open takes the rest of the line.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while ((i = line.find_first_not_of(" \t\r", i)) != std::string::npos) {
    if (line[i] == '"') {
      size_t end = line.find('"', i + 1);
      words.push_back(line.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1));
      i = end == std::string::npos ? line.size() : end + 1;
    } else {
      size_t end = line.find_first_of(" \t\r", i);
      words.push_back(line.substr(i, end == std::string::npos ? std::string::npos : end - i));
      i = end == std::string::npos ? line.size() : end;
    }
  }
  return words;
}

class Runner {
 public:
  // Only a reference to the paths is kept, so they must outlive the Runner.
  explicit Runner(const ScriptPaths& paths) : paths_(paths) {}
  // The failure of `command`, or empty when it passed.
  std::string Run(const Command& command);
  std::string Finish();

 private:
  std::string Key(const Command& c, int eventType, size_t at);
  std::string Import(const std::string& file);
  std::string Expect(const Command& c);
  std::string Quiet(const Command& c);
  std::string ExpectFront(const std::string& title);
  std::string ExpectClipboard(const std::string& text);
  std::string Start(const Command& c, bool wait);
  std::string Join();
  std::string Expand(const std::string& text, bool doubleBackslashes) const;
  std::wstring Resolve(const std::string& program) const;

  const ScriptPaths& paths_;
  int imports_ = 0;
};

std::string Bits() { return sizeof(void*) == 4 ? "32" : "64"; }

// The values are built anew at each call, so @MAIN@ is the window's handle at that moment, in
// decimal. Only the inserted values get doubled backslashes; the text around them stays as
// written.
std::string Runner::Expand(const std::string& text, bool doubleBackslashes) const {
  std::map<std::string, std::string> values = {
      {"@BIN@", Narrow(paths_.BinDir)},
      {"@TMP@", Narrow(paths_.TempDir)},
      {"@BITS@", Bits()},
      {"@MAIN@", std::to_string((unsigned long long)(UINT_PTR)MainWindowHandle())}};
  std::string out = text;
  for (auto& entry : values) {
    std::string value = entry.second;
    // Each insertion moves the found backslash one place right, so stepping by 2 passes both:
    // `C:\a` becomes `C:\\a`. A step of 1 would find the same one again and never end.
    if (doubleBackslashes)
      for (size_t at = 0; (at = value.find('\\', at)) != std::string::npos; at += 2) value.insert(at, "\\");
    for (size_t at; (at = out.find(entry.first)) != std::string::npos;) out.replace(at, entry.first.size(), value);
  }
  return out;
}

// A program of this folder by its bare name (tapmux-ctl), else as given.
std::wstring Runner::Resolve(const std::string& program) const {
  // For `tapmux-ctl` this tests tapmux-ctl.exe in BinDir; when no such file exists, the name goes
  // to StartProgram unchanged.
  std::wstring local = paths_.BinDir + L"\\" + Widen(program) + L".exe";
  if (GetFileAttributesW(local.c_str()) != INVALID_FILE_ATTRIBUTES) return local;
  return Widen(program);
}

std::string Runner::Key(const Command& c, int eventType, size_t at) {
  // `at` is the index of the key: 1 for down and up, 2 for event. `down 5 = 1` has at + 3 = 4
  // words; `down 5` has 2 and its result goes unchecked; `down 5 =` has 3 and is refused before
  // the key is sent.
  if (c.Words.size() != at + 1 && !(c.Words.size() == at + 3 && c.Words[at + 1] == "="))
    return "expected: KEY [= RESULT]";
  int keyIndex = std::atoi(c.Words[at].c_str());
  int result = TrapKey(eventType, keyIndex);
  if (c.Words.size() == at + 3 && result != std::atoi(c.Words[at + 2].c_str()))
    return "KeyTrap(" + std::to_string(eventType) + ", " + std::to_string(keyIndex) + ") = " + std::to_string(result);
  return std::string();
}

// The file's @BIN@ and @TMP@ become this run's folders, with the backslashes
// doubled as .reg strings want them, and it goes in as UTF-16, as regedit
// writes it.
std::string Runner::Import(const std::string& file) {
  std::wstring source = paths_.Script.substr(0, paths_.Script.find_last_of(L"\\/") + 1) + Widen(file);
  std::ifstream in(source.c_str(), std::ios::binary);
  if (!in) return "cannot read " + file;
  std::stringstream text;
  text << in.rdbuf();
  std::wstring wide = Widen(Expand(text.str(), true));
  std::wstring target = paths_.TempDir + L"\\import" + std::to_wstring(++imports_) + L".reg";
  std::ofstream out(target.c_str(), std::ios::binary);
  out.write("\xFF\xFE", 2);
  out.write((const char*)wide.data(), (std::streamsize)(wide.size() * sizeof(wchar_t)));
  // Closed before reg.exe starts, so that the buffered text has been written when it reads the
  // file.
  out.close();
  std::wstring command = L"reg.exe import \"" + target + L"\" /reg:" + Widen(Bits());
  if (!StartProgram(command, false)) return "cannot start reg.exe";
  long code = JoinProgram(ProgramTimeoutMs);
  return code == 0 ? std::string() : "reg import " + file + " exited with " + std::to_string(code);
}

std::string Pending(Channel channel) {
  std::string text;
  for (const std::string& line : PendingLines(channel)) text += "\n    " + line;
  return text;
}

std::string Runner::Expect(const Command& c) {
  Channel channel;
  if (c.Words.size() < 3 || !ChannelNamed(c.Words[1], &channel)) return "expected: expect CHANNEL TEXT";
  std::string wanted = Expand(c.Rest(2), false);
  std::string line, passed;
  // Each call gets the full timeout again, so on the record channel, where other lines may come
  // first, the whole wait can exceed ExpectTimeoutMs.
  while (NextLine(channel, ExpectTimeoutMs, &line)) {
    if (line == wanted) return std::string();
    // The record holds every mapped call; an expectation picks out one.
    if (channel != RecordChannel) return "got \"" + line + "\"";
    passed += "\n    " + line;
  }
  return "nothing came" + (passed.empty() ? std::string() : ", after:" + passed);
}

std::string Runner::Quiet(const Command& c) {
  Channel channel;
  if (c.Words.size() != 3 || !ChannelNamed(c.Words[1], &channel)) return "expected: quiet CHANNEL MS";
  Sleep((DWORD)std::atoi(c.Words[2].c_str()));
  std::vector<std::string> lines = PendingLines(channel);
  return lines.empty() ? std::string() : "got \"" + lines[0] + "\"";
}

// Checks at once and then about every 20 ms, until the condition holds or more than
// ExpectTimeoutMs has passed. The unsigned difference stays right when the tick count wraps past
// zero.
template <class Check>
bool Eventually(Check check) {
  DWORD start = GetTickCount();
  while (!check()) {
    if (GetTickCount() - start > ExpectTimeoutMs) return false;
    Sleep(20);
  }
  return true;
}

std::string Runner::ExpectFront(const std::string& title) {
  if (Eventually([&] { return ForegroundTitle() == Widen(title); })) return std::string();
  return "the window in front is \"" + Narrow(ForegroundTitle()) + "\"";
}

// The window must exist already; only its minimised state is waited for.
std::string ExpectMinimized(const std::string& title) {
  HWND window = FindWindowW(NULL, Widen(title).c_str());
  if (!window) return "no such window";
  return Eventually([&] { return IsIconic(window) != FALSE; }) ? std::string() : "the window is not minimised";
}

// Copies the text while the clipboard is open, because the handle stays the clipboard's property
// and is not freed here. A clipboard that cannot be opened gives an empty string, as does one
// without text.
std::wstring ClipboardText() {
  std::wstring text;
  if (!OpenClipboard(NULL)) return text;
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  const wchar_t* locked = data ? (const wchar_t*)GlobalLock(data) : NULL;
  if (locked) text = locked;
  if (locked) GlobalUnlock(data);
  CloseClipboard();
  return text;
}

std::string Runner::ExpectClipboard(const std::string& text) {
  if (Eventually([&] { return ClipboardText() == Widen(text); })) return std::string();
  return "the clipboard holds \"" + Narrow(ClipboardText()) + "\"";
}

std::string Runner::Start(const Command& c, bool wait) {
  if (c.Words.size() < 2) return "expected: a program";
  std::wstring line = L"\"" + Resolve(c.Words[1]) + L"\"";
  std::string arguments = Expand(c.Rest(2), false);
  if (!arguments.empty()) line += L" " + Widen(arguments);
  if (!StartProgram(line, true)) return "cannot start " + c.Words[1];
  return wait ? Join() : std::string();
}

// A program's exit code of 3 passes here, as only a negative result is a failure; Import, by
// contrast, demands 0.
std::string Runner::Join() {
  return JoinProgram(ProgramTimeoutMs) >= 0 ? std::string() : "the program did not end";
}

// `c` must hold at least one word, which RunScript sees to. Where a verb's word count is tested
// and does not fit, the line falls through to `unknown command`.
std::string Runner::Run(const Command& c) {
  const std::string& verb = c.Words[0];
  size_t n = c.Words.size();
  std::string problem;
  if (verb == "load") return LoadModule(paths_.Module) ? "" : "cannot load " + Narrow(paths_.Module);
  if (verb == "init") return BindModule() ? "" : "no module to bind";
  if (verb == "unload") return UnloadModule(UnloadTimeoutMs, &problem) ? "" : problem;
  if (verb == "down" && n >= 2) return Key(c, 1, 1);
  if (verb == "up" && n >= 2) return Key(c, 2, 1);
  if (verb == "event" && n >= 3) return Key(c, std::atoi(c.Words[1].c_str()), 2);
  if (verb == "wait" && n == 2) {
    Sleep((DWORD)std::atoi(c.Words[1].c_str()));
    return "";
  }
  if (verb == "import" && n == 2) return Import(c.Words[1]);
  if (verb == "run") return Start(c, true);
  if (verb == "start") return Start(c, false);
  if (verb == "join") return Join();
  if (verb == "window" && n >= 3) {
    auto has = [&](const char* option) { return std::find(c.Words.begin() + 3, c.Words.end(), option) != c.Words.end(); };
    return OpenWindow(Widen(c.Words[1]), Widen(c.Words[2]), has("stubborn"), has("maximizable"))
               ? ""
               : "cannot open the window";
  }
  if (verb == "front" && n == 2) return BringToFront(Widen(c.Words[1])) ? "" : "no such window";
  if (verb == "expect") return Expect(c);
  if (verb == "quiet") return Quiet(c);
  if (verb == "expect-front" && n == 2) return ExpectFront(c.Words[1]);
  if (verb == "expect-clipboard") return ExpectClipboard(c.Rest(1));
  if (verb == "expect-minimized" && n == 2) return ExpectMinimized(c.Words[1]);
  if (verb == "expect-probe" && n >= 3) {
    bool ok = CheckProbe(Widen(Expand(c.Words[1], false)), std::atol(c.Words[2].c_str()), Expand(c.Rest(3), false),
                         &problem);
    return ok ? "" : problem;
  }
  return "unknown command";
}

// Nothing the script did not expect may be left in the strict channels.
std::string Runner::Finish() {
  // The record channel is left out, because it holds calls that no expectation has to name.
  for (Channel channel : {WindowChannel, HostChannel, OutputChannel}) {
    std::vector<std::string> lines = PendingLines(channel);
    if (!lines.empty()) return std::string("unexpected in ") + ChannelName(channel) + ": \"" + lines[0] + "\"";
  }
  return std::string();
}

int Fail(const ScriptPaths& paths, int lineNumber, const std::string& line, const std::string& problem) {
  std::printf("FAIL %s:%d: %s\n  %s\n", Narrow(paths.Script).c_str(), lineNumber, line.c_str(), problem.c_str());
  for (Channel channel : {WindowChannel, HostChannel, OutputChannel, RecordChannel})
    std::printf("  not yet expected in %s:%s\n", ChannelName(channel), Pending(channel).c_str());
  std::fflush(stdout);
  return 1;
}

}  // namespace

int RunScript(const ScriptPaths& paths) {
  std::ifstream in(paths.Script.c_str());
  if (!in) {
    std::printf("FAIL cannot read %s\n", Narrow(paths.Script).c_str());
    return 2;
  }
  Runner runner(paths);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    number++;
    Command command{Words(line), line};
    // Blank lines must be ruled out before the first word is read. A first word of `""` is empty,
    // and its [0] is then the terminating null, which may be read.
    if (command.Words.empty() || command.Words[0][0] == '#') continue;
    bool exitNow = command.Words[0] == "exit";
    // exit is handled here and not in Run, since leftovers must be checked before the process
    // ends.
    std::string problem = exitNow ? runner.Finish() : runner.Run(command);
    if (!problem.empty()) return Fail(paths, number, line, problem);
    if (exitNow) {
      std::printf("PASS %s (exiting with the module loaded)\n", Narrow(paths.Script).c_str());
      // ExitProcess does not return to main, so the buffered line is written out first.
      std::fflush(stdout);
      ExitProcess(0);
    }
  }
  std::string problem = runner.Finish();
  if (!problem.empty()) return Fail(paths, number, "(end of script)", problem);
  std::printf("PASS %s\n", Narrow(paths.Script).c_str());
  return 0;
}
