// A page laid out for the room it has: its template fits the smallest
// screen (156 by 96 dialog units); with more room the controls that reach
// the template's right edge are widened (a push button of its own is
// moved instead), and on a page with a list that should use the height,
// the tallest list is lengthened and what lies below it moved down.
#pragma once

#include "settings/platform_calls.h"

const int LayoutCapacity = 48;

enum LayoutHow { Stays = 0, Widens = 1, MovesRight = 2 };

struct LayoutItem {
  HWND Control;
  RECT Rect;  // in the page's client coordinates, as the template placed it
  BYTE How;
  BYTE Lengthens;
  BYTE MovesDown;
};

struct Layout {
  LONG Width, Height;  // the template's client size in pixels
  LayoutItem Items[LayoutCapacity];
  int Count;
};

// Records the page's controls as the template placed them (WM_INITDIALOG).
void RecordLayout(HWND page, Layout& layout, bool growsDown);
// Places them for the page's size now (WM_SIZE).
void ApplyLayout(const Layout& layout, LONG width, LONG height);
