# The exit dialog's "yes" ends the main loop and the process with status 0.
add_test(NAME scenario.exit_yes
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/driver/check_run.py
    --trace ${MOX_SCENARIO_RUNS}/exit_yes.jsonl --expect-event "exit:\"code\":0"
    -- $<TARGET_FILE:moxelund_desktop> --headless --strict --script ${CMAKE_CURRENT_LIST_DIR}/exit_yes.txt
    --trace ${MOX_SCENARIO_RUNS}/exit_yes.jsonl --writable ${MOX_SCENARIO_RUNS}/exit-data
  WORKING_DIRECTORY ${MOX_SCENARIO_RUNS})
set_tests_properties(scenario.exit_yes PROPERTIES LABELS game TIMEOUT 120)
