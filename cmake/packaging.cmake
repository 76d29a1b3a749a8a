# `cpack -G DEB` in the build folder makes a Debian package of both programs and their pages.
set(CPACK_PACKAGE_NAME listdemo)
set(CPACK_PACKAGE_VENDOR "listdemo developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "weave and turnabout: merging and reversing linked lists")
set(CPACK_PACKAGE_DESCRIPTION "weave builds two sorted linked lists and merges their values into a third; turnabout reverses a linked list behind a header node in place. Both print their lists.")
set(CPACK_PACKAGE_CONTACT "listdemo developers <listdemo@example.invalid>")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The run-time dependencies come from dpkg-shlibdeps, from what the binaries actually need.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
