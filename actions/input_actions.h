// The input actions: programs, keys, text, windows.
#pragma once

#include "config/model.h"

void RunProgram(const Payload::RunProgram& action);
void SendKey(const Payload::SendKey& action);
void TypeText(const Payload::TypeText& action);
void ActivateWindow(const Payload::ActivateWindow& action);
void CloseForeground(const Payload::CloseForeground& action);

// A silent key press or release through keybd_event.
void PressKey(BYTE vk);
void ReleaseKey(BYTE vk);
