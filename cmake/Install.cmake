# What `cmake --install build --prefix DIR` puts beside the programs (bin/, share/man/man1/,
# from tarnix_program), and the Debian package CPack makes of it (`cpack` in the build folder,
# or the `package` target): tarnix_<version>_<arch>.deb.
#
# The README and docs/ go to share/doc/tarnix/ (docs/ keeps its name, so the README's links
# hold). The example engrams go to share/tarnix/examples/, not under share/doc/: a user copies
# them to run the demo, and Debian's minimal images leave /usr/share/doc/ out when installing.
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs PATTERN make.sh EXCLUDE)
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tarnix/examples)

# The installed programs, one a line, for the installation tests: written once every folder
# has declared its programs.
function(tarnix_write_program_list)
  get_property(programs GLOBAL PROPERTY TARNIX_PROGRAMS)
  list(JOIN programs "\n" lines)
  file(WRITE ${PROJECT_BINARY_DIR}/installed-programs.txt "${lines}\n")
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL tarnix_write_program_list)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarnix)
set(CPACK_PACKAGE_CONTACT "The tarnix developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "experimental thinking engine in a text console, with its engram tools")
set(CPACK_PACKAGE_DESCRIPTION
    "tarnix runs a numeric engram, a network of numbered nodes, in cycles in a text console,\n\
learning link lines from what is typed and seen. fennick and lorvex compile hand-written\n\
engrams; tarnix-run prepares a folder and runs it; the other tools replay, check, graph,\n\
report on, export and debug runs. The demo is in /usr/share/tarnix/examples/demo.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# The libraries the programs link, found by dpkg-shlibdeps (dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# tarnix-graph writes Graphviz input and tarnix-report draws its graph with `dot`.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS graphviz)
set(CPACK_STRIP_FILES ON)
include(CPack)
