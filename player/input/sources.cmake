# Touch and look input: the on-screen adapters, automatic fire and the game's look shaping.
target_sources(game_player PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AimRaycast.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CameraLook.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DesktopPlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScreenControls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VirtualInput.cpp
)
