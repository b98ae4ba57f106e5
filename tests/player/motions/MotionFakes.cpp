/*
 * Registers the fake behaviours with the engine's reflection; the empty bodies add no fields to
 * it.
 */
#include "MotionFakes.h"

#include "engine/core/ReflectImpl.h"

ENGINE_REGISTER(MotionTest::FakeCharacter) {}
ENGINE_REGISTER(MotionTest::FakeScope) {}
ENGINE_REGISTER(MotionTest::FakeAttachments) {}
ENGINE_REGISTER(MotionTest::FakeWeapon) {}
ENGINE_REGISTER(MotionTest::FakeInventory) {}
ENGINE_REGISTER(MotionTest::FakeMovement) {}
ENGINE_REGISTER(MotionTest::FakeLowerWeapon) {}
