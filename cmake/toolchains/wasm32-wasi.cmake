# WebAssembly for the page (docs/lists.html): Debian's clang with its wasm32-wasi C library
# (wasi-libc), C++ library (libc++-14-dev-wasm32, libc++abi-14-dev-wasm32), compiler run-time
# (libclang-rt-14-dev-wasm32) and linker (lld-14). Nothing built for it runs on this machine.
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})  # Platform/WASI.cmake
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_VERSION 1)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
# The WebAssembly C++ library is built without exceptions, so no code for it may throw.
set(CMAKE_CXX_FLAGS_INIT -fno-exceptions)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
# The page carries the module: it is built for size, with -Oz, which CMake's own -Os for MinSizeRel
# would follow and override, and optimised whole at the link (the list code, which the page
# observes line by line, is compiled apart: page/CMakeLists.txt).
set(CMAKE_CXX_FLAGS_MINSIZEREL "-Oz -flto -DNDEBUG" CACHE STRING "Flags for the page's size-optimised build")
