# The weapon motion layers on a rig of fakes with a real arms animator, and the shipped motion data.
game_test(game_player_motions_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/MotionAssets_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MotionFakes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MotionFixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Motions_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/GameFixture.cpp
  LIBS game_app engine_test_kit)
if(TARGET game_player_motions_tests)
  target_include_directories(game_player_motions_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR})
  target_compile_definitions(game_player_motions_tests PRIVATE GAME_SOURCE_ASSETS="${CMAKE_SOURCE_DIR}/assets")
endif()
