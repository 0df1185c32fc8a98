# The executable's version block: string values under language 0409 and code page 04E4 (1252),
# written by a small host tool into a generated source that puts them in the ELF section
# ".recedit_version", where LoadVersionInfo reads them back from the executable's file.

set(RECEDIT_BUILD_NUMBER 0 CACHE STRING "Build number: the fourth part of the file and product version")

set(_recedit_patch "${PROJECT_VERSION_PATCH}")
if(_recedit_patch STREQUAL "")
  set(_recedit_patch 0)
endif()
set(RECEDIT_FILE_VERSION
    "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${_recedit_patch}.${RECEDIT_BUILD_NUMBER}")

add_executable(recedit_version_gen ${CMAKE_CURRENT_LIST_DIR}/version_block_gen.cpp)
target_link_libraries(recedit_version_gen PRIVATE recedit_formats)

set(_recedit_version_source ${CMAKE_CURRENT_BINARY_DIR}/generated/version_block.cpp)
add_custom_command(
  OUTPUT ${_recedit_version_source}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
  COMMAND recedit_version_gen ${_recedit_version_source} 0409 04E4
          "CompanyName=The recedit developers"
          "FileDescription=Binary record editor"
          "FileVersion=${RECEDIT_FILE_VERSION}"
          "InternalName=recedit"
          "LegalCopyright=Copyright (C) 2026 The recedit developers. MIT License."
          "OriginalFilename=recedit"
          "ProductName=recedit"
          "ProductVersion=${RECEDIT_FILE_VERSION}"
          "Comments=Edits files of fixed-length binary records."
  DEPENDS recedit_version_gen
  COMMENT "Writing the version block ${RECEDIT_FILE_VERSION}"
  VERBATIM)

target_sources(recedit PRIVATE ${_recedit_version_source})

# The UI tests carry the same block, so that they can read it back from their own file.
function(_recedit_attach_version_block)
  if(TARGET widgets_tests)
    target_sources(widgets_tests PRIVATE ${_recedit_version_source})
  endif()
endfunction()
cmake_language(DEFER CALL _recedit_attach_version_block)
