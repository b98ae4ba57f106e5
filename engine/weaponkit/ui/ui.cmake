# The kit's interface element base.
target_sources(engine_weaponkit PRIVATE ui/Element.cpp)

game_test(engine_weaponkit_ui_tests
  SOURCES ui/tests/Element_test.cpp testing/FakeKit.cpp
  LIBS $<LINK_LIBRARY:WHOLE_ARCHIVE,engine_weaponkit> engine_test_kit)
