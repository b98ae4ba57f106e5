target_sources(game_npc_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AttackMovement_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CombatBehaviour_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NpcContent_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Turret_test.cpp
)
target_include_directories(game_npc_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
