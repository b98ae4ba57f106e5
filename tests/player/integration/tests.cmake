# The first-person player in the real arena: headless battles driven by input, and the drawn view.
set(integrationTests ${CMAKE_CURRENT_LIST_DIR})
game_test(game_player_integration_tests
  SOURCES
    ${integrationTests}/PlayerArena.cpp
    ${integrationTests}/PlayerCombat_test.cpp
    ${integrationTests}/PlayerLife_test.cpp
    ${integrationTests}/PlayerView_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/GameFixture.cpp
  LIBS game_app engine_test_kit)
if(TARGET game_player_integration_tests)
  target_include_directories(game_player_integration_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests ${integrationTests})
  target_compile_definitions(game_player_integration_tests PRIVATE GAME_SOURCE_ASSETS="${CMAKE_SOURCE_DIR}/assets")
endif()
