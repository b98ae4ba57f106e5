game_player_test(input FAKE_KIT
  SOURCES AimRaycast_test.cpp CameraLook_test.cpp DesktopPlay_test.cpp ScreenControls_test.cpp
  EXTRA_INCLUDES ${CMAKE_SOURCE_DIR}/engine/input/touch/tests)
