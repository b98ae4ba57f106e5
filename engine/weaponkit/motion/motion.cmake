# The procedural motion system: damped springs, the motion layer base, the applier that sums layers onto the
# camera or the item, and the feel manager holding the rig's feel preset.
target_sources(engine_weaponkit PRIVATE
  motion/FeelManager.cpp
  motion/MotionApplier.cpp
  motion/MotionBase.cpp
  motion/Spring.cpp
)

game_test(engine_weaponkit_motion_tests
  SOURCES
    motion/tests/MotionApplier_test.cpp
    motion/tests/Spring_test.cpp
  LIBS "$<LINK_LIBRARY:WHOLE_ARCHIVE,engine_weaponkit>" engine_test_kit)
