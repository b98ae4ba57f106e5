#pragma once
// The booted game for targets that read scenes, templates and data assets.
#include "app/Boot.h"
#include "fuzz/FuzzSupport.h"

namespace Fuzz {

/// The game booted once on a copy of the assets, without a first scene. Never destroyed: the fuzzer ends the
/// process from inside its loop, after statics that the world's objects still point into are gone.
Game::Booted& BootOnce();

}  // namespace Fuzz
