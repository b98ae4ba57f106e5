game_test(game_player_fx_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/FxFixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Templates_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Ragdolls_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Blasts_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/GameFixture.cpp
  LIBS game_app engine_test_kit)
if(TARGET game_player_fx_tests)
  target_include_directories(game_player_fx_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(game_player_fx_tests PRIVATE GAME_SOURCE_ASSETS="${CMAKE_SOURCE_DIR}/assets")
endif()
