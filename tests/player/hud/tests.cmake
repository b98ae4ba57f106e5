game_test(game_player_hud_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/Feedback_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TouchControls_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/GameFixture.cpp
  LIBS game_app engine_test_kit)
if(TARGET game_player_hud_tests)
  target_include_directories(game_player_hud_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(game_player_hud_tests PRIVATE GAME_SOURCE_ASSETS="${CMAKE_SOURCE_DIR}/assets")
endif()
