# The playable monsters in the real arena: walking, the follow camera, the voice, the kill, the mode switch.
game_player_test(monsters
  SOURCES MonsterArena.cpp MonsterBody_test.cpp MonsterKill_test.cpp
  EXTRA_INCLUDES ${CMAKE_CURRENT_LIST_DIR})
