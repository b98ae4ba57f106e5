# Cameras: the switchable views and their manager, a shaking camera, an orbit camera and a sphere probe.
target_sources(game_player PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CameraShake.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CamerasManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DamageShake.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FixedOrbitCamera.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MyCameraHandler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MyPhysicsRaycaster.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RotateToCamera.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpectatorCamera.cpp
)
