# The free-play levels (make-up, dress-up), included from extra.cmake.
# mox_freeplay_scenario(NAME SCRIPT LEVEL CURR_SCENE NEXT [PATH:FIELD=VALUE ...]): plays a
# free-play level (no popup) to its photo and its next button and checks the trace with
# check_freeplay.py, including the last probe of each PATH.
function(mox_freeplay_scenario name script)
  add_test(NAME scenario.${name}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/check_freeplay.py
      $<TARGET_FILE:moxelund_desktop> ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${script} ${MOX_SCENARIO_RUNS}/${name}
      ${ARGN})
  set_tests_properties(scenario.${name} PROPERTIES LABELS game TIMEOUT 300)
endfunction()

# Level 6: one item of each category on the girl, the photo, and next opens level 7.
mox_freeplay_scenario(makeup makeup.txt GamePlaySceneMakeUp 6 GamePlaySceneDressUp
  girl/mainBone/headBone/1:texture=makeUp/item4/0.png
  girl/mainBone/headBone/0:texture=makeUp/item0/0.png
  girl/mainBone/headBone/lip1:opacity=0
  girl/mainBone/headBone/blush:texture=makeUp/item1/5.png
  girl/mainBone/headBone/lenzBone/lenzMakeUp:texture=makeUp/item2/2.png
  girl/mainBone/headBone/maskara:texture=makeUp/item3/11.png
  girl/mainBone/headBone/maskara:visible=true)

# Level 7: a clip, earrings, a dress with its skirt and shoes on the girl, the photo, and
# next opens level 8.
set(MOX_DRESS_LEFT_FOOT girl/mainBone/leftleg1Bone/leftleg2Bone/leftShoeBone)
mox_freeplay_scenario(dressup dressup.txt GamePlaySceneDressUp 7 GamePlaySceneEight
  girl/mainBone/headBone/clip:texture=dress/item0/0.png
  girl/mainBone/headBone/earing:texture=dress/item1/4.png
  girl/mainBone/headBone/leftEaring:opacity=0
  girl/mainBone/headBone/rightEaring:opacity=0
  girl/mainBone/dress:texture=dress/item2/2.png
  girl/mainBone/lowerDress:texture=dress/item4/2.png
  girl/mainBone/upperDress:opacity=0
  ${MOX_DRESS_LEFT_FOOT}/shoes:texture=dress/item3/9.png
  ${MOX_DRESS_LEFT_FOOT}/leftShoe:opacity=0
  girl/mainBone/rightLeg1Bone/rightLeg2Bone/rightShoeBone/rightShoe:opacity=0)
