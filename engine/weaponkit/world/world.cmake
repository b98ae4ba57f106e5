# Things to shoot at: shooting targets, explosive barrels and gas tanks.
target_sources(engine_weaponkit PRIVATE
  world/Blast.cpp
  world/Explosive.cpp
  world/ShootingTarget.cpp
)
target_link_libraries(engine_weaponkit PUBLIC engine_physics_behaviours)

game_test(engine_weaponkit_world_tests
  SOURCES world/tests/WorldObjects_test.cpp
  LIBS $<LINK_LIBRARY:WHOLE_ARCHIVE,engine_weaponkit> engine_test_kit)
