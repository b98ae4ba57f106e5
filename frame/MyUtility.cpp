#include "frame/MyUtility.h"

#include "engine/core/World.h"

const Engine::WaitForSeconds& MyUtility::GetWait(float time) {
    static std::map<float, std::unique_ptr<Engine::WaitForSeconds>> waitHashList;
    auto& slot = waitHashList[time];
    if (!slot) slot = std::make_unique<Engine::WaitForSeconds>(Engine::WaitForSeconds{time});
    return *slot;
}

std::mt19937& StaticFunctions::Random() {
    // The world's generator: a run repeats from its seed.
    return Engine::World::Current()->Random();
}
