# The armed allies on the battle map.
target_sources(game_npc_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Allies_test.cpp)
