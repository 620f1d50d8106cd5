# The sound tests encode their own MP3 fixtures with LAME.
find_library(MOX_MP3LAME mp3lame REQUIRED)
target_link_libraries(test_render PRIVATE ${MOX_MP3LAME})
