# The first-person character, the player controller and the interaction probe.
set(characterTests ${CMAKE_CURRENT_LIST_DIR})
game_test(game_player_character_tests
  SOURCES
    ${characterTests}/CharacterPermissions_test.cpp
    ${characterTests}/Character_test.cpp
    ${characterTests}/PlayerController_test.cpp
    ${characterTests}/PlayerInteract_test.cpp
    ${characterTests}/KitFakes.cpp
    ${CMAKE_SOURCE_DIR}/tests/GameFixture.cpp
  LIBS game_app engine_test_kit)
if(TARGET game_player_character_tests)
  target_include_directories(game_player_character_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests ${characterTests})
  target_compile_definitions(game_player_character_tests PRIVATE GAME_SOURCE_ASSETS="${CMAKE_SOURCE_DIR}/assets")
endif()
