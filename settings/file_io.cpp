/*
 * Reads a file whole into a buffer or writes one whole, and reports success only when every byte
 * went through.
 */
#include "settings/file_io.h"

bool ReadWholeFile(const WCHAR* path, RegBuffer& bytes) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD size = GetFileSize(file, NULL);
  bool read = size != INVALID_FILE_SIZE && size <= MostFileBytes && RegBufferReserve(bytes, size);
  DWORD got = 0;
  // Appends after what the buffer already holds; Size grows only once all bytes have arrived. An
  // empty file skips the read and succeeds.
  if (read && size != 0) read = ReadFile(file, bytes.Data + bytes.Size, size, &got, NULL) && got == size;
  if (read) bytes.Size += size;
  CloseHandle(file);
  return read;
}

bool WriteWholeFile(const WCHAR* path, const BYTE* data, DWORD size) {
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool whole = WriteFile(file, data, size, &written, NULL) && written == size;
  // CloseHandle stands first so that the file is closed even after a failed write.
  return CloseHandle(file) && whole;
}
