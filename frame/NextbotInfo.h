#pragma once
// One kind of flat-image monster: its picture, its voice and its health. The chasing monsters wear it, the
// monster chooser lists it and the player's own monster body is dressed in the chosen one.
#include "engine/core/DataAsset.h"

class AudioClipSO;
namespace Engine::Render {
class TextureAsset;
}

class NextbotInfo : public Engine::DataAsset {
    ENGINE_DATA_ASSET(NextbotInfo, Engine::DataAsset)
public:
    const Engine::Render::TextureAsset* Image() const { return _image; }
    const AudioClipSO* Sound() const { return _sound; }
    int MaxHp() const { return _maxHp; }

private:
    Engine::Render::TextureAsset* _image = nullptr;
    AudioClipSO* _sound = nullptr;
    int _maxHp = 100;
};
