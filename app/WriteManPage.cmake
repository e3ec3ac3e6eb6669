# Writes the game's manual page: cmake -DGAME=<roadhaul> -DOUT=<file> -P WriteManPage.cmake
execute_process(COMMAND ${GAME} --help-man OUTPUT_FILE ${OUT}.new RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  file(REMOVE ${OUT}.new)
  message(FATAL_ERROR "${GAME} --help-man failed (${code})")
endif()
file(RENAME ${OUT}.new ${OUT})
