// The applet's resources (applet.rc).
#pragma once

#define IDI_APPLET 100
#define IDS_APPLET_NAME 101
#define IDS_APPLET_INFO 102
