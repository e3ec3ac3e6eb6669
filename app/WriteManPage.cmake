# Writes the game's manual page: cmake -DGAME=<roadhaul> -DOUT=<file> -P WriteManPage.cmake
execute_process(COMMAND ${GAME} --help-man OUTPUT_FILE ${OUT}.new RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  file(REMOVE ${OUT}.new)
  message(FATAL_ERROR "${GAME} --help-man failed (${code})")
endif()
file(RENAME ${OUT}.new ${OUT})
# Debian keeps manual pages compressed; -n leaves the time out so the package builds the same twice.
execute_process(COMMAND gzip -9 -n -c ${OUT} OUTPUT_FILE ${OUT}.gz RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "gzip of ${OUT} failed (${code})")
endif()
