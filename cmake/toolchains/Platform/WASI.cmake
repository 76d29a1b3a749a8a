# What CMake needs to know of the WASI platform, which it does not know itself.
set(CMAKE_EXECUTABLE_SUFFIX .wasm)
set(UNIX 1)
