# The first-person weapons' explosive round, the portal to another scene and the weapon icon.
target_sources(game_player PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ImageWeapon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PortalTeleport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProjectileScript.cpp
)
