// The input actions: programs, keys, text, windows.
#pragma once

#include "config/model.h"

void RunProgram(const RunProgramPayload& action);
void SendKey(const SendKeyPayload& action);
void TypeText(const TypeTextPayload& action);
void ActivateWindow(const ActivateWindowPayload& action);
void CloseForeground(const CloseForegroundPayload& action);

// A silent key press or release through keybd_event.
void PressKey(BYTE vk);
void ReleaseKey(BYTE vk);
