# The man pages, written at build time from what the programs' --help prints (man_page_gen.cpp),
# and compressed as Debian installs them.
add_executable(recedit_man_page_gen ${CMAKE_CURRENT_LIST_DIR}/man_page_gen.cpp)

# recedit_man_page(PROGRAM SUMMARY): build/man/PROGRAM.1 and PROGRAM.1.gz.
function(recedit_man_page program summary)
  set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
  add_custom_command(
    OUTPUT ${page} ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND env -u DISPLAY -u WAYLAND_DISPLAY $<TARGET_FILE:recedit_man_page_gen>
            $<TARGET_FILE:${program}> ${program} ${PROJECT_VERSION} ${summary} ${page}
    COMMAND gzip -9nkf ${page}
    DEPENDS ${program} recedit_man_page_gen ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/man_page_gen.cpp
    COMMENT "Writing the man page ${program}(1)"
    VERBATIM)
  add_custom_target(${program}_man_page ALL DEPENDS ${page}.gz)
endfunction()
