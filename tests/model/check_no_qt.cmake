# Fails when the given program loads any Qt library.
execute_process(COMMAND ldd ${TARGET_FILE} OUTPUT_VARIABLE libs RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "ldd failed on ${TARGET_FILE}")
endif()
if(libs MATCHES "libQt")
    message(FATAL_ERROR "${TARGET_FILE} links Qt:\n${libs}")
endif()
message(STATUS "no Qt library in ${TARGET_FILE}")
