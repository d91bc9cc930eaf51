// The window and control styles the dialog templates use, as the numbers
// the Win32 and Windows CE references give them: the templates are compiled
// by GNU windres for the device and for Windows alike, and include no
// platform header. A name the compiler already has keeps its own.
#pragma once

#ifndef WS_POPUP
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_VSCROLL 0x00200000L
#define WS_SYSMENU 0x00080000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_EX_CLIENTEDGE 0x00000200L
#define DS_MODALFRAME 0x80L
#define DS_SETFONT 0x40L
#define DS_CONTROL 0x400L
#define BS_PUSHBUTTON 0x0L
#define BS_DEFPUSHBUTTON 0x1L
#define BS_AUTOCHECKBOX 0x3L
#define BS_AUTORADIOBUTTON 0x9L
#define BS_LEFT 0x100L
#define ES_AUTOHSCROLL 0x80L
#define ES_NUMBER 0x2000L
#define SS_LEFT 0x0L
#define SS_LEFTNOWORDWRAP 0xCL
#define SS_NOPREFIX 0x80L
#define LBS_NOTIFY 0x1L
#define LBS_NOINTEGRALHEIGHT 0x100L
#define CBS_DROPDOWNLIST 0x3L
#define IDOK 1
#define IDCANCEL 2
#define MF_STRING 0x0L
#define MF_POPUP 0x10L
#endif
