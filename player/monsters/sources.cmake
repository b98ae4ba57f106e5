# The playable monster bodies: the two monsters' own behaviours, their walking and their follow camera.
target_sources(game_player PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/MonsterFollowCamera.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MonsterMovement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerNextbot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerToilet.cpp
)
