target_sources(game_npc PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Attack.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CombatBehaviour.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CombatNpcInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FighterBehaviour.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Movement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PassiveTurretBehaviour.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShooterAttack.cpp
)
