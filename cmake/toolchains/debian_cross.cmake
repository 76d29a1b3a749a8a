# Shared by the toolchain files here: cross-compiles for LISTDEMO_TARGET (a GNU triplet) with
# Debian's cross compiler, against the target's C library in the folder Debian installs it in,
# /usr/TRIPLET. When LISTDEMO_QEMU names a qemu-user emulator, what the build makes runs under it.
#
# qemu-user does not pass a program's RLIMIT_AS to the host, where it would limit the emulator
# itself, so the program's address space is bounded with -R instead: 1 GiB, far more than any test
# here needs, and little enough for a test to exhaust the heap in a moment.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${LISTDEMO_TARGET}-g++)
set(CMAKE_C_COMPILER ${LISTDEMO_TARGET}-gcc)  # GoogleTest's build checks with C

set(CMAKE_FIND_ROOT_PATH /usr/${LISTDEMO_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(LISTDEMO_QEMU)
    find_program(LISTDEMO_QEMU_PATH ${LISTDEMO_QEMU} REQUIRED)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${LISTDEMO_QEMU_PATH} -L /usr/${LISTDEMO_TARGET} -R 1G)
endif()
