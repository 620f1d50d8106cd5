# The driver's parser and node paths live in the desktop host; the unit tests compile them in.
target_sources(test_driver PRIVATE
  ${CMAKE_SOURCE_DIR}/hosts/desktop/Script.cpp
  ${CMAKE_SOURCE_DIR}/hosts/desktop/NodePath.cpp
  ${CMAKE_SOURCE_DIR}/hosts/desktop/DesktopOptions.cpp)

# Runs of build/moxelund --headless against the stand-in test scene, checked by check_run.py.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
set(MOX_DRIVER_RUNS ${CMAKE_BINARY_DIR}/tests/driver-runs)
file(MAKE_DIRECTORY ${MOX_DRIVER_RUNS})
set(MOX_DRIVER_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/scripts)
set(MOX_CHECK_RUN ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/check_run.py)

# mox_driver_test(NAME SCRIPT [CHECKS...] [DRIVER_ARGS args...]): SCRIPT may be "-" for none.
function(mox_driver_test name script)
  cmake_parse_arguments(ARG "" "" "DRIVER_ARGS" ${ARGN})
  set(trace ${MOX_DRIVER_RUNS}/${name}.jsonl)
  set(command $<TARGET_FILE:moxelund_desktop> --headless --test-app --trace ${trace} --writable ${MOX_DRIVER_RUNS}/${name}-data)
  if(NOT script STREQUAL "-")
    list(APPEND command --script ${MOX_DRIVER_SCRIPTS}/${script})
  endif()
  add_test(NAME driver.${name}
    COMMAND ${MOX_CHECK_RUN} --trace ${trace} ${ARG_UNPARSED_ARGUMENTS} -- ${command} ${ARG_DRIVER_ARGS}
    WORKING_DIRECTORY ${MOX_DRIVER_RUNS})
  set_tests_properties(driver.${name} PROPERTIES LABELS driver TIMEOUT 120)
endfunction()

mox_driver_test(taps taps.txt --clock-checks
  --expect-event "log:tapped watch" --expect-event "log:tapped part2/knife"
  --expect-event "node:\"path\":\"part2/knife\",\"found\":true,\"visible\":true,\"opacity\":255,\"texture\":\"knife.png\""
  --expect-event "node:\"path\":\"nothing/here\",\"found\":false"
  --expect-event "node:\"path\":\"home\",\"found\":true"
  --expect-event "key:back" --expect-event "log:back key"
  --expect-event "host_in:returnFromAD"
  --expect-event "shot:\"ok\":true"
  --expect-event "ready:DriverTestSecondLayer"
  --expect-before "key:back" "log:back key"
  --expect-before "touch:\"phase\":\"up\"" "log:tapped watch"
  --expect-before "log:tapped watch" "touch_result:\"phase\":\"up\""
  DRIVER_ARGS --seed 7 --frame 1280x720)
mox_driver_test(until_fails until_fails.txt --expect-fail --stderr-has "until_fails.txt:4:"
  --expect-event "error:until_fails.txt:4:")
mox_driver_test(bad_line bad_line.txt --expect-fail --stderr-has "bad_line.txt:3:")
mox_driver_test(missing_node missing_node.txt --expect-fail --stderr-has "missing_node.txt:2:"
  --stderr-has "part2/spoon")
mox_driver_test(error_passes logs_error.txt --expect-event "error:broken")
mox_driver_test(strict_fails_on_error logs_error.txt --expect-fail --stderr-has "--strict"
  DRIVER_ARGS --strict)
# Bad outside input is an error line but does not fail a strict run; the settings file is
# read before the game starts, and its error is in the trace all the same.
mox_driver_test(strict_passes_bad_settings - --expect-event "error:settings file"
  --write-file ${MOX_DRIVER_RUNS}/strict_passes_bad_settings-data/settings.json "{not json"
  DRIVER_ARGS --strict --duration 0.5)
mox_driver_test(strict_passes_bad_host_message host_bad.txt --expect-event "error:host message"
  DRIVER_ARGS --strict)
mox_driver_test(duration_without_script - --expect-event "exit:\"t\":1.0,"
  DRIVER_ARGS --duration 1)

add_test(NAME driver.bad_option
  COMMAND ${MOX_CHECK_RUN} --expect-fail --stderr-has "unknown option --bogus"
    -- $<TARGET_FILE:moxelund_desktop> --headless --bogus)
set_tests_properties(driver.bad_option PROPERTIES LABELS driver)
mox_driver_test(network_paces_the_clock fetch.txt --slow-server 1.5
  --expect-event "http:\"ok\":true" --expect-event "log:fetched 200"
  DRIVER_ARGS --content-server @SERVER@)
set_tests_properties(driver.network_paces_the_clock PROPERTIES LABELS "driver;net")

# The storm's judgement of a run, against a stand-in driver.
add_test(NAME driver.storm_judges
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/check_storm.py ${MOX_DRIVER_RUNS}/storm)
set_tests_properties(driver.storm_judges PROPERTIES LABELS driver TIMEOUT 120)

# The real game, in the storm's minimised run that crashed before banner heights were
# checked and the renderer culled absurd geometry.
add_test(NAME driver.banner_out_of_range
  COMMAND ${MOX_CHECK_RUN} --trace ${MOX_DRIVER_RUNS}/banner_out_of_range.jsonl
    --expect-event "error:banner height 2147483647 is outside 0..640"
    --expect-event "ready:GamePlaySceneNinth" --expect-event "shot:\"ok\":true"
    -- $<TARGET_FILE:moxelund_desktop> --headless --script ${MOX_DRIVER_SCRIPTS}/banner_out_of_range.txt
    --trace ${MOX_DRIVER_RUNS}/banner_out_of_range.jsonl --writable ${MOX_DRIVER_RUNS}/banner_out_of_range-data
    --host-banner 50
  WORKING_DIRECTORY ${MOX_DRIVER_RUNS})
set_tests_properties(driver.banner_out_of_range PROPERTIES LABELS driver TIMEOUT 120)
