# The weapon motion layers on a rig of fakes with a real arms animator, and the shipped motion data.
game_player_test(motions FAKE_KIT
  SOURCES MotionAssets_test.cpp MotionFixture.cpp Motions_test.cpp
  EXTRA_INCLUDES ${CMAKE_SOURCE_DIR})
