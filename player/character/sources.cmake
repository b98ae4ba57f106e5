# The first-person character, the player controller and the story player's interaction probe.
target_sources(game_player PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Character.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CharacterActions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CharacterInput.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InteractableObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Loadout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ObjectsViewManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerInteract.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerController.cpp
)
