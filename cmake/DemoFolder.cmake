# cmake -DFROM=examples/demo -DTO=build/demo -P DemoFolder.cmake: gives the demo a folder of
# its own, copied from the example only when it does not exist yet, so that edits made there
# survive the next build.
if(NOT EXISTS "${TO}")
  file(COPY "${FROM}/" DESTINATION "${TO}")
  message(STATUS "Copied ${FROM} to ${TO}: edit the engram there")
endif()
