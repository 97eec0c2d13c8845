# tarnix_program(target): marks `target` as a program users run. Every such program lands in
# one folder, build/bin/, so that users (and tarnix-run, which starts the others from its own
# folder) find them together; each links the version header and the shared command-line
# handling.
function(tarnix_program target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
  target_link_libraries(${target} PRIVATE tarnix_version tarnix_cli)
endfunction()
