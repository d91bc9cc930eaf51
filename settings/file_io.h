// Whole files in and out, for import and export.
#pragma once

#include "settings/platform_calls.h"
#include "platform/regfile/reg_buffer.h"

// The most a file to import may hold: far more than any configuration.
const DWORD MostFileBytes = 4 * 1024 * 1024;

bool ReadWholeFile(const WCHAR* path, RegBuffer& bytes);
// Creates or replaces the file.
bool WriteWholeFile(const WCHAR* path, const BYTE* data, DWORD size);
