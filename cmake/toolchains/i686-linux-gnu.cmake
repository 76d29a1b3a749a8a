# 32-bit x86 (Debian's i386), with 4-byte pointers, made with Debian's i686 cross compiler: its
# g++-multilib cannot be installed beside the other cross compilers. The kernel runs 32-bit x86
# programs itself, so what the build makes runs natively, on the i386 C library that
# tools/install-deps installs (multiarch), whose debug symbols valgrind needs; qemu-i386 is not
# needed, and its fork hangs in a dynamically linked program.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(LISTDEMO_TARGET i686-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
