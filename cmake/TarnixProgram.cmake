# tarnix_program(target [BUILD_TOOL]): marks `target` as a program users run. Every such
# program lands in one folder, build/bin/, so that users (and tarnix-run, which starts the
# others from its own folder) find them together; each links the version header and the
# shared command-line handling. It is installed into bin/ with a manual page made from its
# --help and --version by help2man. BUILD_TOOL keeps a program that only builds the project
# (builtins-doc) out of bin/ and out of the installation.
include(GNUInstallDirs)
find_program(HELP2MAN help2man)
if(NOT HELP2MAN)
  message(STATUS "help2man not found: no manual pages (scripts/install-deps installs it)")
endif()

function(tarnix_program target)
  cmake_parse_arguments(P "BUILD_TOOL" "" "" ${ARGN})
  target_link_libraries(${target} PRIVATE tarnix_version tarnix_cli)
  if(P_BUILD_TOOL)
    return()
  endif()
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The list the installation test checks against: every program, with its page.
  set_property(GLOBAL APPEND PROPERTY TARNIX_PROGRAMS ${target})
  if(HELP2MAN)
    set(page ${PROJECT_BINARY_DIR}/man/${target}.1)
    add_custom_command(
      OUTPUT ${page} ${page}.gz
      COMMAND ${CMAKE_COMMAND} -DHELP2MAN=${HELP2MAN} -DPROGRAM=$<TARGET_FILE:${target}>
              -DPAGE=${page} -P ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
      DEPENDS ${target} ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
              ${PROJECT_SOURCE_DIR}/cmake/help-for-man.pl
      COMMENT "Writing the manual page of ${target}"
      VERBATIM)
    add_custom_target(${target}-man ALL DEPENDS ${page} ${page}.gz)
    install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endfunction()
