# Run by cpack on the staged files before it packs them, to leave them as Debian's own tools would:
# - every folder 0755, whatever the umask of whoever packs;
# - the programs stripped as dh_strip does: symbols, and the .comment and .note sections (the
#   compiler's and the C library's identification), which nothing at run time reads.
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")

file(GLOB_RECURSE entries LIST_DIRECTORIES true "${root}/*")
foreach(entry IN LISTS root entries)
    if(IS_DIRECTORY "${entry}")
        file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
                                          GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    endif()
endforeach()

file(GLOB programs "${root}/usr/bin/*")
foreach(program IN LISTS programs)
    execute_process(
        COMMAND "${CPACK_LISTDEMO_STRIP}" --remove-section=.comment --remove-section=.note
                "${program}"
        COMMAND_ERROR_IS_FATAL ANY)
endforeach()
