# The sound tests encode their own MP3 fixtures with LAME; the input tests exercise the
# desktop host's event mapping, which lives outside the library.
find_library(MOX_MP3LAME mp3lame REQUIRED)
target_link_libraries(test_render PRIVATE ${MOX_MP3LAME})
target_sources(test_render PRIVATE ${CMAKE_SOURCE_DIR}/hosts/desktop/InputMapping.cpp)
# The software renderer is compared with SDL's on the contact sheet's screens, played by
# the driver's script player in a benchmark world.
target_sources(test_render PRIVATE
  ${CMAKE_SOURCE_DIR}/bench/game/BenchWorld.cpp
  ${CMAKE_SOURCE_DIR}/hosts/desktop/Script.cpp
  ${CMAKE_SOURCE_DIR}/hosts/desktop/ScriptPlayer.cpp
  ${CMAKE_SOURCE_DIR}/hosts/desktop/SimulatedHost.cpp
  ${CMAKE_SOURCE_DIR}/hosts/desktop/NodePath.cpp
  ${CMAKE_SOURCE_DIR}/hosts/desktop/TraceOutput.cpp
  ${CMAKE_SOURCE_DIR}/hosts/desktop/DesktopOptions.cpp)
