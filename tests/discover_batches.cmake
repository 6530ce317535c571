# Run after a test program is linked: lists its tests and writes the CTest entries for them. The
# tests run in a few batches, whole suites each, in one process per batch (a process start of a
# sanitized program costs more than most tests), and every test keeps an entry of its own that
# reports its outcome by its name: tests/run_batch.sh, tests/check_result.sh.
#
# Given: PROGRAM (the program's path), NAME (its target), CTEST_FILE (what to write), RESULTS (the
# folder for the batches' outcomes), SCRIPTS (the folder of the two scripts), BATCH_SIZE (tests
# per batch, about), ENVIRONMENT (for every entry, ";" replaced by "|").

execute_process(COMMAND ${CMAKE_COMMAND} -E env LUMO_PLATFORM=headless ${PROGRAM}
                        --gtest_list_tests
                RESULT_VARIABLE status OUTPUT_VARIABLE listing ERROR_VARIABLE errors
                TIMEOUT 120)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NAME} could not list its tests (${status}):\n${listing}${errors}")
endif()

# "Suite." lines, then "  Test" lines; either may carry "  # ..." after it.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
set(suite "")
foreach(line IN LISTS lines)
    string(REGEX REPLACE " *#.*$" "" line "${line}")
    if(line STREQUAL "")
        continue()
    endif()
    if(line MATCHES "^  (.+)$")
        set(test "${CMAKE_MATCH_1}")
        if(NOT test MATCHES "^DISABLED_" AND NOT suite MATCHES "^DISABLED_")
            list(APPEND tests_of_${suite} "${test}")
        endif()
    elseif(line MATCHES "^(.+)\\.$")
        set(suite "${CMAKE_MATCH_1}")
        list(APPEND suites "${suite}")
        set(tests_of_${suite})
    endif()
endforeach()

# Whole suites go to the batch with the fewest tests so far, the largest suites first.
set(total 0)
set(sized)
foreach(suite IN LISTS suites)
    list(LENGTH tests_of_${suite} count)
    if(count EQUAL 0)
        continue()
    endif()
    math(EXPR total "${total} + ${count}")
    # Five digits, so that the text order is the order of size, largest first.
    math(EXPR key "100000 - ${count}")
    list(APPEND sized "${key}|${suite}")
endforeach()
list(SORT sized)
math(EXPR batches "(${total} + ${BATCH_SIZE} - 1) / ${BATCH_SIZE}")
if(batches LESS 1)
    set(batches 1)
endif()
math(EXPR last "${batches} - 1")
foreach(b RANGE ${last})
    set(size_${b} 0)
    set(filter_${b} "")
    set(members_${b})
endforeach()
foreach(entry IN LISTS sized)
    string(REGEX REPLACE "^[0-9]+\\|" "" suite "${entry}")
    set(best 0)
    foreach(b RANGE ${last})
        if(size_${b} LESS size_${best})
            set(best ${b})
        endif()
    endforeach()
    list(LENGTH tests_of_${suite} count)
    math(EXPR size_${best} "${size_${best}} + ${count}")
    if(filter_${best} STREQUAL "")
        set(filter_${best} "${suite}.*")
    else()
        string(APPEND filter_${best} ":${suite}.*")
    endif()
    list(APPEND members_${best} "${suite}")
endforeach()

string(REPLACE "|" ";" environment "${ENVIRONMENT}")
set(out "# Written by tests/discover_batches.cmake for ${NAME}.\n")
foreach(b RANGE ${last})
    if(size_${b} EQUAL 0)
        continue()
    endif()
    set(batch "${NAME}.batch${b}")
    set(folder "${RESULTS}/batch${b}")
    string(APPEND out "add_test([=[${batch}]=] /bin/sh [=[${SCRIPTS}/run_batch.sh]=] "
                      "[=[${PROGRAM}]=] [=[${folder}]=] [=[${filter_${b}}]=])\n"
                      "set_tests_properties([=[${batch}]=] PROPERTIES FIXTURES_SETUP "
                      "[=[${batch}]=] ENVIRONMENT [=[${environment}]=] TIMEOUT 3000 "
                      "LABELS batch)\n")
    foreach(suite IN LISTS members_${b})
        foreach(test IN LISTS tests_of_${suite})
            set(full "${suite}.${test}")
            string(REPLACE "/" "@" file "${full}")
            string(APPEND out "add_test([=[${full}]=] /bin/sh [=[${SCRIPTS}/check_result.sh]=] "
                              "[=[${folder}]=] [=[${file}]=] [=[${PROGRAM}]=] [=[${full}]=])\n"
                              "set_tests_properties([=[${full}]=] PROPERTIES FIXTURES_REQUIRED "
                              "[=[${batch}]=] ENVIRONMENT [=[${environment}]=] TIMEOUT 600 "
                              "SKIP_REGULAR_EXPRESSION [=[\\[  SKIPPED \\]]=])\n")
        endforeach()
    endforeach()
endforeach()
file(WRITE "${CTEST_FILE}" "${out}")
