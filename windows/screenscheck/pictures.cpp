// Every page drawn at 240x320 and 320x240 (the app's main window sized as
// the screen), each written as DIR/NAME-SIZE.ppm; at those sizes and at
// 240x240 (portrait with the input panel's 80 pixels taken) every visible
// control is checked from its rectangle: none is cut off by the screen's
// edge, none overlaps another. Nothing is applied: the app leaves without.
#include "settings/screens/ids.h"
#include "windows/screenscheck/checks.h"
#include "windows/screenscheck/driver.h"

#include <cstdio>
#include <fstream>
#include <functional>

namespace check {
namespace {

// Milliseconds; the "none after 10 s" message in TourAt states the same span.
const DWORD Wait = 10000;

// Pictured false means the rectangles are checked at this size but nothing is drawn to a file.
struct Size {
  const char* Name;
  int Width, Height;
  bool Pictured;
};
const Size Sizes[] = {{"240x320", 240, 320, true}, {"320x240", 320, 240, true}, {"240x240", 240, 240, false}};
// A VGA screen: 192 dots per inch, so fonts and dialog units twice the size.
const Size VgaSizes[] = {{"480x640", 480, 640, false}, {"640x480", 640, 480, false}, {"480x480", 480, 480, false}};

// Names a control in a problem line, as in Button 1 "OK"; the text is cut to 24 characters to keep
// the line short.
std::string Describe(HWND control) {
  wchar_t name[32] = {};
  GetClassNameW(control, name, 32);
  return Narrow(name) + " " + std::to_string(GetDlgCtrlID(control)) + " \"" + Narrow(drive::Text(control)).substr(0, 24) + "\"";
}

// Goes down into child dialogs without listing them, since a page would otherwise overlap each of
// its own controls. Other controls are not entered, so the edit field inside a combo box is not
// held against it. Controls on a hidden page drop out, because IsWindowVisible also looks at the
// parents.
void VisibleControls(HWND parent, std::vector<HWND>* out) {
  for (HWND c = GetWindow(parent, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
    if (!IsWindowVisible(c)) continue;
    wchar_t name[16] = {};
    GetClassNameW(c, name, 16);
    if (std::wstring(name) == L"#32770")
      VisibleControls(c, out);
    else
      out->push_back(c);
  }
}

// `screen` is the window that stands for the screen: the main window, or a picker.
void CheckRectangles(HWND screen, const std::string& shot) {
  RECT edge;
  GetWindowRect(screen, &edge);
  std::vector<HWND> controls;
  VisibleControls(screen, &controls);
  std::string problems;
  for (size_t i = 0; i < controls.size(); i++) {
    RECT r;
    GetWindowRect(controls[i], &r);
    // All rectangles are in screen coordinates, and right and bottom lie just outside the control,
    // so one that ends exactly at the edge passes.
    if (r.left < edge.left || r.top < edge.top || r.right > edge.right || r.bottom > edge.bottom)
      problems += Describe(controls[i]) + " is cut off by the screen's edge; ";
    // Starting at i + 1 compares each pair once. Controls that only touch don't overlap: one
    // ending at 100 and one starting at 100 share no pixel.
    for (size_t j = i + 1; j < controls.size(); j++) {
      RECT other, both;
      GetWindowRect(controls[j], &other);
      if (IntersectRect(&both, &r, &other)) problems += Describe(controls[i]) + " overlaps " + Describe(controls[j]) + "; ";
    }
  }
  Verdict(problems.empty(), shot + ": " + std::to_string(controls.size()) + " controls within the screen, none overlapping",
          problems);
}

// The window's pixels as they are on the screen, into a binary PPM.
bool Capture(HWND window, const std::wstring& path) {
  RECT r;
  GetWindowRect(window, &r);
  int width = r.right - r.left, height = r.bottom - r.top;
  HDC screen = GetDC(nullptr), memory = CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height makes the first row in memory the top one, which is the order PPM wants.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  bool copied = BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY) != FALSE;
  std::ofstream out(path.c_str(), std::ios::binary);
  out << "P6\n" << width << " " << height << "\n255\n";
  const unsigned char* pixel = static_cast<const unsigned char*>(bits);
  // At 32 bits a pixel the rows have no padding, so one run through the memory covers them all.
  // Windows stores blue, green, red and a spare byte; PPM takes red, green, blue. At 240x320 that
  // is 76800 pixels and 230400 bytes after the header.
  for (int i = 0; i < width * height; i++, pixel += 4) out << pixel[2] << pixel[1] << pixel[0];
  // The bitmap must be out of the device context before it can be deleted.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return copied && out.good();
}

// One pass through the app at one size. Shot checks and draws; Picker, Cancel and Open move
// between the windows, and Page asks anew which page is showing after each move.
struct Tour {
  HWND Main;
  const Size* At;
  std::wstring Directory;
  int Shots = 0;

  // The window in front, active, with the focus inside it, so that its
  // caption and its focused control are drawn alike in every run.
  void Front(HWND screen) {
    SetForegroundWindow(screen);
    DWORD thread = GetWindowThreadProcessId(screen, nullptr);
    // Windows may refuse to bring a window to the front, so the state is polled for up to 2
    // seconds. A miss prints a note and is not counted as a failure, though the caption and focus
    // may then look different in the picture.
    bool front = drive::Until([&] {
      GUITHREADINFO info = {};
      info.cbSize = sizeof info;
      return GetForegroundWindow() == screen && GetGUIThreadInfo(thread, &info) && info.hwndActive == screen &&
             info.hwndFocus != nullptr && (info.hwndFocus == screen || IsChild(screen, info.hwndFocus));
    }, 2000);
    if (!front) std::printf("   note: %s is not in front with the focus\n", Narrow(drive::Text(screen)).c_str());
  }
  // Everything drawn anew, then time for the app to paint it.
  void Settle(HWND screen) {
    Front(screen);
    RedrawWindow(screen, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    // WM_NULL returns once the app's thread takes messages again, but painting comes after other
    // messages, hence the pause and the second round.
    for (int i = 0; i < 2; i++) {
      SendMessageW(Main, WM_NULL, 0, 0);
      Sleep(50);
    }
  }
  // The rectangles are checked at every size; a picture also needs both the pictured argument and
  // the size's own flag. The name "keys" at 240x320 becomes keys-240x320.ppm.
  void Shot(HWND screen, const std::string& name, bool pictured = true) {
    std::string shot = name + "-" + At->Name;
    SendMessageW(Main, WM_NULL, 0, 0);
    CheckRectangles(screen, shot);
    if (!pictured || !At->Pictured) return;
    Settle(screen);
    std::wstring path = Directory + L"\\" + std::wstring(shot.begin(), shot.end()) + L".ppm";
    Verdict(Capture(screen, path), shot + ": drawn", "the screen could not be read");
    Shots++;
  }
  HWND Page() { return drive::ShownPage(Main); }
  HWND Picker(int command, HWND from, const wchar_t* title) {
    // Posted, because a sent command would not return while the picker is open, and nothing could
    // then drive it. Null comes back if it doesn't open in time.
    drive::PressLater(from, command);
    HWND picker = drive::WaitForDialog(Main, title, Wait);
    Verdict(picker != nullptr, std::string("the picker ") + Narrow(title), "it did not open");
    return picker;
  }
  void Cancel(HWND picker) {
    if (picker == nullptr) return;
    drive::PressLater(picker, IDCANCEL);
    // Waits for the picker to go, so that it doesn't cover the next picture. IsWindowVisible is
    // also false for a window already destroyed.
    drive::Until([&] { return !IsWindowVisible(picker); }, Wait);
  }
  // Without the item the button is not pressed and false is returned, so a caller can skip the
  // steps meant for the page that would have opened.
  bool Open(HWND page, int list, const wchar_t* item, int button) {
    bool selected = drive::SelectItem(page, list, item);
    Verdict(selected, "the item " + Narrow(item), "not in the list");
    if (selected) drive::Press(page, button);
    return selected;
  }
};

// Walks the pages in a fixed order, relying on the entries of PicturesConfiguration: Camera with
// its click and window rule, and the remap on Up. Each page opened by a button is left again with
// Back, so the steps that follow find the page they expect.
void Visit(Tour& t) {
  SetWindowPos(t.Main, HWND_TOP, 0, 0, t.At->Width, t.At->Height, SWP_SHOWWINDOW);
  drive::SelectItem(t.Main, IDC_PAGE_LIST, L"Keys");
  HWND keys = t.Page();
  drive::SelectItem(keys, IDC_KEY_LIST, L"Camera");
  t.Shot(t.Main, "keys");
  drive::Checked(keys, IDC_LAYER_FN, true);
  t.Shot(t.Main, "keys-fn");
  // Back to the plain layer, whose list holds the Camera entry opened next.
  drive::Checked(keys, IDC_LAYER_PLAIN, true);
  if (t.Open(keys, IDC_KEY_LIST, L"Camera", IDC_EDIT_KEY)) {
    HWND key = t.Page();
    t.Shot(t.Main, "key");
    HWND picker = t.Picker(IDC_ADD_RULE, key, L"Pick a window");
    if (picker != nullptr) {
      drive::SelectItem(picker, IDC_WINDOW_LIST, L"Inbox");
      t.Shot(picker, "pick-window");
    }
    t.Cancel(picker);
    if (t.Open(key, IDC_RULE_LIST, L"Every other window", IDC_EDIT_RULE)) {
      HWND rule = t.Page();
      t.Shot(t.Main, "rule");
      drive::Press(rule, IDC_CLICK);
      HWND action = t.Page();
      t.Shot(t.Main, "action-run");
      const char* const kinds[] = {"nothing", "", "send-key", "type-text", "window", "close", "bluetooth",
                                   "wifi", "power", "rotate", "hang-up", "native"};
      for (int type = 0; type <= 11; type++) {
        // Type 1 was already taken as "action-run": the configuration gives Camera's click that
        // type, so its page opens with it. Of the others, types 2, 3, 4 and 9 are drawn and the
        // rest only have their rectangles checked.
        if (type == 1) continue;
        drive::Choose(action, IDC_ACTION_TYPE, type);
        t.Shot(t.Main, std::string("action-") + kinds[type], type == 2 || type == 3 || type == 4 || type == 9);
      }
      // Two steps back, from the action to the rule and from the rule to the key, whose rule list
      // is used next.
      drive::Press(t.Main, IDC_BACK);
      drive::Press(t.Main, IDC_BACK);
    }
    t.Open(key, IDC_RULE_LIST, L"Program file tmail.exe", IDC_EDIT_RULE);
    t.Shot(t.Main, "rule-window");
    drive::Press(t.Main, IDC_BACK);
    drive::Press(t.Main, IDC_BACK);
  }
  keys = t.Page();
  // The second t.Page() is evaluated only after the first Open has pressed its button, so it is
  // the key's page and no longer the list of keys.
  if (t.Open(keys, IDC_KEY_LIST, L"Up", IDC_EDIT_KEY) && t.Open(t.Page(), IDC_RULE_LIST, L"Every other window", IDC_EDIT_RULE))
    t.Shot(t.Main, "rule-remap");
  drive::SelectItem(t.Main, IDC_PAGE_LIST, L"Settings");
  t.Shot(t.Main, "settings");
  drive::SelectItem(t.Main, IDC_PAGE_LIST, L"Exceptions");
  t.Shot(t.Main, "exceptions");
  HWND files = t.Picker(IDC_EXPORT, t.Main, L"Save as");
  if (files != nullptr) t.Shot(files, "pick-file");
  t.Cancel(files);
  // Drops the action types chosen in the loop, so the next size starts from the same configuration
  // and the app can close with nothing edited.
  drive::Press(t.Main, IDC_REVERT);
}

// The app started, each size toured, and the app left.
int TourAt(const std::wstring& folder, const std::wstring& directory, const Size* sizes, size_t count) {
  // The folder must end in a backslash, as main passes it, because the program's name is appended
  // directly.
  Verdict(drive::Start(folder + L"tapmux-settings.exe", L"C:\\"), "tapmux-settings.exe starts", "CreateProcessW failed");
  HWND main = drive::WaitForMain(Wait);
  Verdict(main != nullptr, "its main window", "none after 10 s");
  if (main == nullptr) return 0;
  int shots = 0;
  for (size_t i = 0; i < count; i++) {
    Tour tour{main, &sizes[i], directory};
    DWORD started = GetTickCount();
    Visit(tour);
    std::printf("   (%s: %lu ms)\n", sizes[i].Name, (unsigned long)(GetTickCount() - started));
    shots += tour.Shots;
  }
  // Posted, so that an app that doesn't close costs a bounded wait and a failed verdict, not a
  // hang here.
  PostMessageW(main, WM_CLOSE, 0, 0);
  Verdict(drive::WaitForExit(Wait), "the app leaves: nothing was edited after Revert", "it still runs");
  return shots;
}

// Fonts at `dpi` dots per inch for the processes started from now on.
void SetDpi(DWORD dpi) {
  HKEY desktop = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &desktop,
                      nullptr) != ERROR_SUCCESS)
    return;
  // Stored in the user's registry, so the value outlasts this program until it is written again.
  RegSetValueExW(desktop, L"LogPixels", 0, REG_DWORD, (const BYTE*)&dpi, sizeof dpi);
  RegCloseKey(desktop);
}

}  // namespace

void Pictures(const std::wstring& folder, const std::wstring& directory) {
  int shots = TourAt(folder, directory, Sizes, sizeof Sizes / sizeof Sizes[0]);
  std::printf("   %d pictures drawn\n", shots);
  // The scale must be set before the second tour starts its own app process. 192 is twice 96,
  // matching sizes twice those of the first tour. None of the VGA sizes is pictured, so that
  // tour's count would be 0 and is not printed.
  SetDpi(192);
  TourAt(folder, directory, VgaSizes, sizeof VgaSizes / sizeof VgaSizes[0]);
  SetDpi(96);
}

}  // namespace check
