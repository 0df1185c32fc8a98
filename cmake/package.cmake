# `make deb`: a Debian package of what `make install` installs, by CPack, with its dependencies
# found by dpkg-shlibdeps from the libraries the programs link.
set(RECEDIT_MAINTAINER "The recedit developers <recedit@example.org>"
    CACHE STRING "The package's maintainer, NAME <ADDRESS>")

# A package's own documents: its copyright and its changelog, as Debian expects them.
set(_recedit_doc ${CMAKE_BINARY_DIR}/doc)
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${_recedit_doc}/copyright @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${_recedit_doc}/changelog @ONLY)
add_custom_command(
  OUTPUT ${_recedit_doc}/changelog.gz
  COMMAND gzip -9nkf ${_recedit_doc}/changelog
  DEPENDS ${_recedit_doc}/changelog
  VERBATIM)
add_custom_target(recedit_changelog ALL DEPENDS ${_recedit_doc}/changelog.gz)
install(FILES ${_recedit_doc}/copyright ${_recedit_doc}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/recedit)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME recedit)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${RECEDIT_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for files of fixed-length binary records")
# The extended description, after the summary's line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "recedit shows a file of fixed-length binary records as a table, one row per
record and one column per field, and saves every byte back unchanged. Layouts
come from the file's field table, layout files or C headers. It compares,
sorts and counts records; recedit-cli does the same without a display and
converts records to and from TSV and CSV tables.")
include(CPack)
