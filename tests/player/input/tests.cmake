game_test(game_player_input_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/AimRaycast_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CameraLook_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DesktopPlay_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScreenControls_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/GameFixture.cpp
    ${CMAKE_SOURCE_DIR}/engine/weaponkit/testing/FakeKit.cpp
  LIBS game_app engine_test_kit)
if(TARGET game_player_input_tests)
  target_include_directories(game_player_input_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests
    ${CMAKE_SOURCE_DIR}/engine/input/touch/tests)
  target_compile_definitions(game_player_input_tests PRIVATE GAME_SOURCE_ASSETS="${CMAKE_SOURCE_DIR}/assets")
endif()
