#include "engine/weaponkit/testing/FakeKit.h"

#include "engine/core/ReflectImpl.h"

ENGINE_REGISTER(Engine::Kit::Testing::FakeCharacter) {}
ENGINE_REGISTER(Engine::Kit::Testing::FakeInventory) {}
ENGINE_REGISTER(Engine::Kit::Testing::FakeWeapon) {}
ENGINE_REGISTER(Engine::Kit::Testing::FakeAttachment) {}
ENGINE_REGISTER(Engine::Kit::Testing::FakeMagazine) {}
ENGINE_REGISTER(Engine::Kit::Testing::FakeScope) {}
ENGINE_REGISTER(Engine::Kit::Testing::FakeAttachmentManager) {}
