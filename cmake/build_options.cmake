# Settings every target of the project takes, as interface targets rather than global flags.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

add_library(listdemo_warnings INTERFACE)
target_compile_options(listdemo_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    -Wold-style-cast -Wcast-qual -Wnull-dereference -Wdouble-promotion -Wformat=2
    $<$<BOOL:${LISTDEMO_WARNINGS_AS_ERRORS}>:-Werror>)

# Warnings, and the instrumentation of the build kinds that have it.
add_library(listdemo_build_options INTERFACE)
target_link_libraries(listdemo_build_options INTERFACE listdemo_warnings)

# Paths into the source and build folders are recorded relative to them, in debug information and
# in __FILE__, so that a build in another folder gives the same bytes.
target_compile_options(listdemo_build_options INTERFACE
    -fdebug-prefix-map=${PROJECT_SOURCE_DIR}=. -fmacro-prefix-map=${PROJECT_SOURCE_DIR}=.
    -fdebug-prefix-map=${PROJECT_BINARY_DIR}=. -fmacro-prefix-map=${PROJECT_BINARY_DIR}=.)

if(LISTDEMO_SANITIZE)
    set(listdemo_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all
        -fno-omit-frame-pointer)
    target_compile_options(listdemo_build_options INTERFACE ${listdemo_sanitizers})
    target_link_options(listdemo_build_options INTERFACE ${listdemo_sanitizers})
endif()

if(LISTDEMO_BUILD_FUZZER)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "The fuzzer needs clang's libFuzzer: configure with CMAKE_CXX_COMPILER=clang++")
    endif()
    # Coverage feedback for libFuzzer from all of the project's code; the fuzzer itself links it.
    target_compile_options(listdemo_build_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

if(LISTDEMO_COVERAGE)
    target_compile_options(listdemo_build_options INTERFACE --coverage -O0)
    target_link_options(listdemo_build_options INTERFACE --coverage)
endif()

# The programs' own code. It throws nothing, so it needs no unwinding support, and an executable
# made of it is left needing the C library alone: loading libstdc++, libm or libgcc_s would dwarf
# the programs' own work. Loops are aligned to 32 bytes so that a list walk never straddles a fetch
# window wherever the linker places it: insertNode's walk ran 1.4 times slower when it did.
# It is hardened wherever the build is not instrumented (cmake/hardening.cmake).
# A WebAssembly module has neither fetch windows nor shared libraries: it takes no alignment and
# no --as-needed.
add_library(listdemo_program INTERFACE)
target_compile_options(listdemo_program INTERFACE -fno-exceptions)
if(NOT CMAKE_SYSTEM_NAME STREQUAL "WASI")
    target_compile_options(listdemo_program INTERFACE -falign-loops=32)
    target_link_options(listdemo_program INTERFACE LINKER:--as-needed)
endif()
target_link_libraries(listdemo_program INTERFACE listdemo_hardening)

# The page's module exports its stack pointer, a global it changes, which WebAssembly allows with
# its mutable-globals feature: every part of the module is compiled for it.
if(CMAKE_SYSTEM_NAME STREQUAL "WASI")
    target_compile_options(listdemo_build_options INTERFACE -mmutable-globals)
endif()
