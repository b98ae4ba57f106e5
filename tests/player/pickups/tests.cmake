# Weapons lying in the real arena, taken by the first-person player walking into them.
game_player_test(pickups
  SOURCES Pickups_test.cpp ../integration/PlayerArena.cpp
  EXTRA_INCLUDES ${CMAKE_CURRENT_LIST_DIR}/../integration)
