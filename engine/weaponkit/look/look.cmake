# First-person camera look.
target_sources(engine_weaponkit PRIVATE look/CameraLook.cpp)
target_link_libraries(engine_weaponkit PUBLIC engine_render_behaviours)

game_test(engine_weaponkit_look_tests
  SOURCES look/tests/CameraLook_test.cpp testing/FakeKit.cpp
  LIBS $<LINK_LIBRARY:WHOLE_ARCHIVE,engine_weaponkit> engine_test_kit)
