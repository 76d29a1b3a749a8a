# install_gzipped(SOURCE DESTINATION NAME): compresses SOURCE at build time with `gzip -9n` and
# installs it as NAME.gz in DESTINATION. This is how Debian wants manual pages and changelogs; -n
# stores no file name or time, so the bytes depend on the text alone.

find_program(LISTDEMO_GZIP gzip REQUIRED)

function(install_gzipped source destination name)
    set(copy ${CMAKE_CURRENT_BINARY_DIR}/${name})
    add_custom_command(OUTPUT ${copy}.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
        COMMAND ${LISTDEMO_GZIP} -9nf ${copy}
        DEPENDS ${source}
        VERBATIM)
    string(MAKE_C_IDENTIFIER "gzip_${name}" target)
    add_custom_target(${target} ALL DEPENDS ${copy}.gz)
    install(FILES ${copy}.gz DESTINATION ${destination})
endfunction()
