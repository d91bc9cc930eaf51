// "bthutil.dll" for a scenario's world on Windows: the Bluetooth utility
// library with its two entry points over the pretend device's radio, each
// call recorded as cesim traces it. Built three times: whole, and without
// BthGetMode (NO_GETMODE) or BthSetMode (NO_SETMODE), for a script's
// `bluetooth library no-getmode` and `no-setmode`.
#define CE_CALLS_IMPLEMENTATION
#include "platform/win32/ce_calls.h"
#include "platform/win32/pretend_device.h"
#include "platform/win32/record.h"
#include "platform/text/trace_format.h"

#include <string>

#if !defined(NO_GETMODE)
extern "C" __declspec(dllexport) int BthGetMode(DWORD* pdwMode) {
  pretend::Locked device;
  if (pretend::Fails(*device, "BthGetMode") || !pdwMode) return ERROR_INVALID_PARAMETER;
  *pdwMode = device->BluetoothRadio;
  return ERROR_SUCCESS;
}
#endif

#if !defined(NO_SETMODE)
extern "C" __declspec(dllexport) int BthSetMode(DWORD dwMode) {
  int error = dwMode > BTH_DISCOVERABLE ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
  pretend::Locked device;
  if (!error) device->BluetoothRadio = dwMode;
  ce_calls::Record("BthSetMode(" + std::to_string(dwMode) + ")" + trace::Result(error));
  return error;
}
#endif
