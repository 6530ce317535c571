# Runs a fixture-making tool into a fresh file and compares that file with the committed one
# byte for byte, so a change to the writer cannot leave the committed fixture behind.
#   -D COMMAND="tool;args..." (the output path last) -D OUTPUT=<written> -D EXPECTED=<committed>
file(REMOVE ${OUTPUT})
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the tool failed (${result}): ${COMMAND}")
endif()
if(NOT EXISTS ${OUTPUT})
    message(FATAL_ERROR "the tool wrote no ${OUTPUT}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${EXPECTED}
                RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${OUTPUT} differs from ${EXPECTED}; remake the fixture with the tool")
endif()
