# The first-person player in the real arena: headless battles driven by input, and the drawn view.
game_player_test(integration
  SOURCES PlayerArena.cpp PlayerCombat_test.cpp PlayerLife_test.cpp PlayerView_test.cpp
  EXTRA_INCLUDES ${CMAKE_CURRENT_LIST_DIR})
