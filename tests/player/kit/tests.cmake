game_test(game_player_kit_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ImageWeapon_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PortalTeleport_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProjectileScript_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/GameFixture.cpp
    ${CMAKE_SOURCE_DIR}/engine/weaponkit/testing/FakeKit.cpp
  LIBS game_app engine_test_kit)
if(TARGET game_player_kit_tests)
  target_include_directories(game_player_kit_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(game_player_kit_tests PRIVATE GAME_SOURCE_ASSETS="${CMAKE_SOURCE_DIR}/assets")
endif()
