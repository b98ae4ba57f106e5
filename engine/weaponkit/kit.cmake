# Inventory, weapons, attachments, movement, lowering, projectiles and the grenade.
target_sources(engine_weaponkit PRIVATE
  Attachments.cpp
  Grenade.cpp
  Inventory.cpp
  LowerWeapon.cpp
  Movement.cpp
  Projectile.cpp
  Weapon.cpp
)
target_link_libraries(engine_weaponkit PUBLIC engine_physics_behaviours engine_audio_behaviours
  engine_animation_behaviours engine_render_behaviours engine_ui)

# Whole archive: the tests' scenes name the kit's types, which register themselves.
game_test(engine_weaponkit_tests
  SOURCES
    tests/Weapon_test.cpp
    tests/Inventory_test.cpp
    tests/Movement_test.cpp
    tests/Projectile_test.cpp
    testing/FakeKit.cpp
  LIBS "$<LINK_LIBRARY:WHOLE_ARCHIVE,engine_weaponkit>" engine_test_kit)

if(GAME_BENCH)
  add_executable(bench_weaponkit bench/WeaponKitBench.cpp)
  target_link_libraries(bench_weaponkit PRIVATE engine_weaponkit benchmark::benchmark project_options)
endif()
