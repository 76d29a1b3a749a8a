# 64-bit IBM Z (Debian's s390x), big-endian.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(LISTDEMO_TARGET s390x-linux-gnu)
set(LISTDEMO_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
