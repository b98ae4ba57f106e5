# Weapon pickups: the first-person body's reaction to touching a weapon lying on the map.
target_sources(game_player PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/WeaponPickUpHandler.cpp
)
