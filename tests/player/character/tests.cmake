# The first-person character, the player controller and the interaction probe.
game_player_test(character FAKE_KIT
  SOURCES CharacterPermissions_test.cpp Character_test.cpp PlayerController_test.cpp PlayerInteract_test.cpp
  EXTRA_INCLUDES ${CMAKE_CURRENT_LIST_DIR})
