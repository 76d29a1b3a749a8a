# Hardening of the programs' code in every build that the project does not instrument itself (the
# sanitizer, coverage and fuzzer options): the short list of the OpenSSF Compiler Options Hardening
# Guide, each option checked first, so that a toolchain without one still builds. A WebAssembly
# module takes none of it: its code and its call stack lie outside the memory it can write, and no
# loader relocates it.

include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
include(CheckPIESupported)

add_library(listdemo_hardening INTERFACE)

# Whether the programs get every option, so that a release check can demand it.
set(LISTDEMO_HARDENED OFF)

if(NOT (LISTDEMO_SANITIZE OR LISTDEMO_COVERAGE OR LISTDEMO_BUILD_FUZZER OR
        CMAKE_SYSTEM_NAME STREQUAL "WASI"))
    if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
        set(LISTDEMO_HARDENED ON)
    endif()
    check_pie_supported(LANGUAGES CXX)
    set_target_properties(listdemo_hardening PROPERTIES INTERFACE_POSITION_INDEPENDENT_CODE ON)

    # _FORTIFY_SOURCE works only when the code is optimised, so the build kind without
    # optimisation (Debug) leaves it out.
    target_compile_options(listdemo_hardening INTERFACE
        $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3>)

    # -fcf-protection applies to x86, -mbranch-protection to AArch64; each check keeps what the
    # target has. A compiler that merely warns about an option does not support it.
    block()
        set(CMAKE_REQUIRED_FLAGS -Werror)
        foreach(option IN ITEMS -fstack-protector-strong -fstack-clash-protection
                                -fcf-protection=full -mbranch-protection=standard)
            string(MAKE_C_IDENTIFIER "LISTDEMO_HAS${option}" supported)
            check_cxx_compiler_flag(${option} ${supported})
            if(${supported})
                target_compile_options(listdemo_hardening INTERFACE ${option})
            endif()
        endforeach()
    endblock()

    # GNU ld ignores a -z keyword it does not know with a mere warning.
    foreach(keyword IN ITEMS relro now noexecstack nodlopen)
        string(MAKE_C_IDENTIFIER "LISTDEMO_HAS_z_${keyword}" supported)
        check_linker_flag(CXX "LINKER:--fatal-warnings,-z,${keyword}" ${supported})
        if(${supported})
            target_link_options(listdemo_hardening INTERFACE "LINKER:-z,${keyword}")
        endif()
    endforeach()
endif()
