// world-app.exe: reads commands from its standard input and answers each on
// its standard output (world.h). The windows belong to the main thread,
// which runs their message loop; commands arrive on a reader thread.
#include "windows/world/world.h"

#include <cstdio>

namespace {

// Works in one of two ways, chosen by standard input. With a pipe it serves commands: the reader
// thread splits a line into fields, Answer picks the thread that carries it out, and the reply is
// written back before the next line is read. Without a pipe it records its own start and ends.
const UINT CommandMessage = WM_APP + 1;
HWND CommandWindow;  // message-only: FindWindow never finds it

// A command for the window thread and its reply.
struct Request {
  // Borrowed from Answer's caller; it stays valid because SendMessageW returns only after
  // CommandProc has finished.
  const std::vector<std::string>* command;
  std::string reply;
};

// Empty fields are kept and there is at least one field, so command[0] exists even for an empty
// line.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
    fields.push_back(line.substr(start, tab - start));
  fields.push_back(line.substr(start));
  return fields;
}

std::string Answer(const std::vector<std::string>& c) {
  const std::string& verb = c[0];
  // Spoken from the reader thread, which leaves the window thread free to take messages that come
  // back meanwhile.
  if (verb == "send" || verb == "close-control") return world::Speak(c);
  // An edit without a value still needs its last tab; with another field count it goes on to the
  // window thread and is answered as an unknown command.
  if (verb == "reg" && c.size() == 3) return world::ApplyRegistryEdit(c[1], c[2]);
  Request request = {&c, std::string()};
  SendMessageW(CommandWindow, CommandMessage, 0, (LPARAM)&request);
  return request.reply;
}

LRESULT CALLBACK CommandProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != CommandMessage) return DefWindowProcW(window, message, wParam, lParam);
  Request* request = (Request*)lParam;
  request->reply = world::OnWindowThread(*request->command);
  return 0;
}

bool ReadLine(HANDLE in, std::string* line) {
  line->clear();
  char c;
  DWORD got = 0;
  while (ReadFile(in, &c, 1, &got, NULL) && got == 1) {
    if (c == '\n') return true;
    if (c != '\r') *line += c;
  }
  return false;
}

DWORD WINAPI Reader(LPVOID) {
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE), out = GetStdHandle(STD_OUTPUT_HANDLE);
  std::string line;
  while (ReadLine(in, &line)) {
    std::vector<std::string> command = Fields(line);
    if (command[0] == "exit") break;
    std::string reply = Answer(command) + "\n";
    DWORD written = 0;
    WriteFile(out, reply.data(), (DWORD)reply.size(), &written, NULL);
  }
  // Ends the whole process from here, as the main thread is still in its message loop.
  ExitProcess(0);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
  world::RecordApart();
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  if (in == NULL || in == INVALID_HANDLE_VALUE || GetFileType(in) != FILE_TYPE_PIPE) {
    world::ObserveStart();
    return 0;
  }
  WNDCLASSW commands = {};
  commands.lpfnWndProc = CommandProc;
  commands.hInstance = instance;
  commands.lpszClassName = L"TapmuxWorldCommands";
  RegisterClassW(&commands);
  // Created before the reader starts, since Answer sends to it, and on this thread, so that
  // CommandProc runs here.
  CommandWindow = CreateWindowExW(0, commands.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, instance, NULL);
  HANDLE reader = CreateThread(NULL, 0, Reader, NULL, 0, NULL);
  if (!CommandWindow || !reader) return 3;
  MSG msg;
  while (GetMessageW(&msg, NULL, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
