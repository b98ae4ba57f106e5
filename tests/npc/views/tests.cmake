target_sources(game_npc_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/NpcLabels_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Views_test.cpp
)
