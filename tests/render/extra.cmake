# The sound tests encode their own MP3 fixtures with LAME; the input tests exercise the
# desktop host's event mapping, which lives outside the library.
find_library(MOX_MP3LAME mp3lame REQUIRED)
target_link_libraries(test_render PRIVATE ${MOX_MP3LAME})
target_sources(test_render PRIVATE ${CMAKE_SOURCE_DIR}/hosts/desktop/InputMapping.cpp)
