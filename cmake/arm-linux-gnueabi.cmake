# Cross-compiling for 32-bit ARM Linux with Debian's g++-arm-linux-gnueabi
# (armel): ARMv5TE in ARM mode, as on the device, with no unaligned word
# access. Programs run under qemu-arm's user-mode emulation on an ARMv5 CPU
# (the ARM926, what QEMU_CPU=arm926 selects), with the cross libraries as
# its sysroot: CMake puts this in front of every test and tool it runs.
# Unwind tables in every object: cesim ends a killed simulated thread by
# unwinding through the frames of the code that called it (a Windows CE
# DLL's frames, which have none, it leaves without unwinding). (-Wno-psabi: the
# notes on a calling convention GCC 7.1 changed, which concern no code here.)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(ARM_TRIPLE arm-linux-gnueabi)
set(CMAKE_C_COMPILER ${ARM_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${ARM_TRIPLE}-g++)
set(CMAKE_CXX_FLAGS_INIT "-march=armv5te -marm -mno-unaligned-access -funwind-tables -Wno-psabi")
set(CMAKE_C_FLAGS_INIT "${CMAKE_CXX_FLAGS_INIT}")
# libatomic in every link: armel's UndefinedBehaviorSanitizer runtime calls its
# 64-bit atomics without naming it, and so does code with 64-bit atomics (ARMv5
# has none); scripts/arm/check-imports keeps them out of the module.
set(CMAKE_CXX_STANDARD_LIBRARIES_INIT "-latomic")
set(CMAKE_C_STANDARD_LIBRARIES_INIT "-latomic")
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -cpu arm926 -L /usr/${ARM_TRIPLE})
set(CMAKE_FIND_ROOT_PATH /usr/${ARM_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
