# 64-bit Arm (Debian's arm64), little-endian.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(LISTDEMO_TARGET aarch64-linux-gnu)
set(LISTDEMO_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
