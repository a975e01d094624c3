# Renders the screenshots into OUT_DIR with SHOTS and compares those committed
# in COMMITTED_DIR byte for byte: a window laid out at scale 1 draws exactly
# what it drew before.
#   cmake -DSHOTS=... -DOUT_DIR=... -DCOMMITTED_DIR=... -P check_screenshots.cmake
file(REMOVE_RECURSE "${OUT_DIR}")
file(MAKE_DIRECTORY "${OUT_DIR}")
execute_process(COMMAND "${SHOTS}" "${OUT_DIR}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${SHOTS} failed: ${status}")
endif()
file(GLOB committed RELATIVE "${COMMITTED_DIR}" "${COMMITTED_DIR}/*.png")
foreach(shot IN LISTS committed)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${COMMITTED_DIR}/${shot}" "${OUT_DIR}/${shot}"
                    RESULT_VARIABLE differs)
    if(NOT differs EQUAL 0)
        list(APPEND changed "${shot}")
    endif()
endforeach()
if(changed)
    message(FATAL_ERROR "drawn differently from the committed screenshots: ${changed}")
endif()
