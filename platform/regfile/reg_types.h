// The .reg reader's and writer's own types, so that the simulator, the
// desktop tools and the device's settings application share the code
// without sharing a platform header: UTF-16 characters of the build's own
// wide type, 32-bit numbers, and memory from the caller.
#pragma once

#include <stddef.h>

#if defined(_WIN32)
typedef wchar_t RegChar;
#else
typedef char16_t RegChar;
#endif
typedef unsigned char RegByte;
typedef unsigned int RegU32;

// Where the reader and writer get their memory: the device's LocalAlloc in
// the application, the C library's in the simulator. Allocate returns null
// when there is none; every caller handles that.
struct RegMemory {
  void* (*Allocate)(void* context, size_t bytes);
  void (*Free)(void* context, void* block);
  void* Context;
};

// The value types the reader gives a name to.
const RegU32 RegNone = 0;
const RegU32 RegString = 1;
const RegU32 RegExpandString = 2;
const RegU32 RegBinary = 3;
const RegU32 RegDword = 4;
const RegU32 RegMultiString = 7;

// The longest key name and value name Windows' import creates.
const size_t RegMaxKeyName = 255;
const size_t RegMaxValueName = 16383;
