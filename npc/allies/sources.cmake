# Armed allies: the game's side of the kit's AI characters.
target_sources(game_npc PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AllyGun.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AllyLink.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AllyTargetSensor.cpp
)
