# cmake -DHELP2MAN=help2man -DPROGRAM=build/bin/x -DPAGE=build/man/x.1 -P ManPage.cmake
# Writes the manual page of PROGRAM from its --help and --version with help2man, and PAGE.gz
# beside it to install (manual pages are kept compressed). The page's one-line description
# (its NAME section) is the first sentence of the --help text without its parentheses, cut at
# its first colon or semicolon: "Runs an engram folder in one go, in DIR: ..." gives "runs an
# engram folder in one go, in DIR".
get_filename_component(name "${PROGRAM}" NAME)
execute_process(COMMAND "${PROGRAM}" --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${name} --help failed")
endif()
string(REGEX REPLACE "\n" " " help "${help}")
# A full stop ends the sentence, not the one in a file name (ENGRAM.TXT); what is in
# parentheses is left out.
string(REGEX MATCH "^([^.]|\\.[A-Za-z0-9])*" summary "${help}")
string(REGEX REPLACE " *\\([^)]*\\)" "" summary "${summary}")
string(REGEX MATCH "^[^:;]*" summary "${summary}")
string(STRIP "${summary}" summary)
string(REGEX REPLACE "  +" " " summary "${summary}")
# A sentence starts with a capital; the NAME line of a page does not, unless it is a name.
string(SUBSTRING "${summary}" 0 1 first)
string(SUBSTRING "${summary}" 1 -1 rest)
string(SUBSTRING "${summary}" 1 1 second)
if(second MATCHES "[a-z ]")
  string(TOLOWER "${first}" first)
endif()
# help2man runs "PROGRAM --help" through a shell: the filter lays the text out in the sections
# of a manual page (help-for-man.pl says how).
get_filename_component(here "${CMAKE_CURRENT_LIST_FILE}" DIRECTORY)
# Ninja makes an output's folder before its command runs; Make does not.
get_filename_component(folder "${PAGE}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
execute_process(
  COMMAND "${HELP2MAN}" --no-info --section=1 "--name=${first}${rest}"
          "--help-option=--help | perl ${here}/help-for-man.pl" --output=${PAGE} "${PROGRAM}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed on ${name}")
endif()
execute_process(COMMAND gzip -9 -n -c "${PAGE}" OUTPUT_FILE "${PAGE}.gz" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip failed on ${PAGE}")
endif()
