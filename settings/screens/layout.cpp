#include "settings/screens/layout.h"

namespace {

bool IsClass(HWND control, const WCHAR* name) {
  WCHAR found[16];
  return GetClassNameW(control, found, 16) > 0 && _wcsicmp(found, name) == 0;
}

bool IsPushButton(HWND control) {
  LONG type = GetWindowLongW(control, GWL_STYLE) & 0xF;
  return IsClass(control, TEXT("Button")) && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

// The control's rectangle in the page's client coordinates; a combo box's
// as dropped down, whose height is what it is given when moved.
RECT PlacedRect(HWND page, HWND control) {
  RECT rect;
  GetWindowRect(control, &rect);
  if (IsClass(control, TEXT("ComboBox"))) {
    RECT dropped;
    SendMessageW(control, CB_GETDROPPEDCONTROLRECT, 0, (LPARAM)&dropped);
    if (dropped.bottom > rect.bottom) rect.bottom = rect.top + (dropped.bottom - dropped.top);
  }
  MapWindowPoints(NULL, page, (POINT*)&rect, 2);
  return rect;
}

}  // namespace

void RecordLayout(HWND page, Layout& layout, bool growsDown) {
  RECT client, margin = {0, 0, 4, 4};
  GetClientRect(page, &client);
  MapDialogRect(page, &margin);
  layout.Width = client.right;
  layout.Height = client.bottom;
  layout.Count = 0;
  int tallest = -1;
  for (HWND c = GetWindow(page, GW_CHILD); c != NULL && layout.Count < LayoutCapacity; c = GetWindow(c, GW_HWNDNEXT)) {
    LayoutItem& item = layout.Items[layout.Count];
    item.Control = c;
    item.Rect = PlacedRect(page, c);
    item.How = Stays;
    if (item.Rect.right >= client.right - margin.right)
      item.How = IsPushButton(c) && item.Rect.left > margin.right ? MovesRight : Widens;
    item.Lengthens = 0;
    item.MovesDown = 0;
    if (growsDown && IsClass(c, TEXT("ListBox")) &&
        (tallest < 0 || item.Rect.bottom - item.Rect.top >
                            layout.Items[tallest].Rect.bottom - layout.Items[tallest].Rect.top))
      tallest = layout.Count;
    layout.Count++;
  }
  if (tallest < 0) return;
  layout.Items[tallest].Lengthens = 1;
  for (int i = 0; i < layout.Count; i++)
    layout.Items[i].MovesDown = layout.Items[i].Rect.top >= layout.Items[tallest].Rect.bottom - 2;
}

void ApplyLayout(const Layout& layout, LONG width, LONG height) {
  LONG dx = width > layout.Width ? width - layout.Width : 0;
  LONG dy = height > layout.Height ? height - layout.Height : 0;
  for (int i = 0; i < layout.Count; i++) {
    const LayoutItem& item = layout.Items[i];
    RECT r = item.Rect;
    if (item.How == Widens) r.right += dx;
    if (item.How == MovesRight) {
      r.left += dx;
      r.right += dx;
    }
    if (item.Lengthens) r.bottom += dy;
    if (item.MovesDown) {
      r.top += dy;
      r.bottom += dy;
    }
    MoveWindow(item.Control, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  }
}
