# Settings every target of the project takes, as interface targets rather than global flags.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

# Warnings, and the build kinds that instrument the code.
add_library(listdemo_build_options INTERFACE)
target_compile_options(listdemo_build_options INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    -Wold-style-cast -Wcast-qual -Wnull-dereference -Wdouble-promotion -Wformat=2
    $<$<BOOL:${LISTDEMO_WARNINGS_AS_ERRORS}>:-Werror>)

if(LISTDEMO_SANITIZE)
    set(listdemo_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all
        -fno-omit-frame-pointer)
    target_compile_options(listdemo_build_options INTERFACE ${listdemo_sanitizers})
    target_link_options(listdemo_build_options INTERFACE ${listdemo_sanitizers})
    target_compile_definitions(listdemo_build_options INTERFACE LISTDEMO_SANITIZED=1)
endif()

if(LISTDEMO_COVERAGE)
    target_compile_options(listdemo_build_options INTERFACE --coverage -O0)
    target_link_options(listdemo_build_options INTERFACE --coverage)
endif()

# The programs' executables: keep libraries they call nothing from (libstdc++, libm, libgcc_s) out
# of the binary's needs, since loading them dwarfs the programs' own work.
add_library(listdemo_program INTERFACE)
target_link_options(listdemo_program INTERFACE LINKER:--as-needed)
