/*
 * Dresses the body in the monster kind the player chose last and switches that kind's voice on and
 * off. Init looks up two panels through the UIManager: one supplies the kind, whose image goes
 * onto the sprite and whose sound StartMakingSound later plays, and the other raises the event
 * that calls ToogleSound. The isPlayingSound flag alone decides whether ToogleSound starts or
 * stops the voice.
 */
#include "player/monsters/PlayerNextbot.h"

#include "audio/AudioManager.h"
#include "audio/AudioPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/render/behaviours/SpriteRenderer.h"
#include "frame/NextbotInfo.h"
#include "frame/PlayerData.h"
#include "ui/GamePanel.h"
#include "ui/NextbotWorldPanel.h"
#include "ui/UIManager.h"

ENGINE_REGISTER(PlayerNextbot) {
    t.Field("spriteRender", &PlayerNextbot::spriteRender);
    t.Method("Show", &PlayerNextbot::Show)
        .Method("Hide", &PlayerNextbot::Hide)
        .Method("ToogleSound", &PlayerNextbot::ToogleSound);
}

void PlayerNextbot::Init() {
    UIManager* ui = UIManager::Instance.Get();
    const NextbotWorldPanel* chooser = ui ? ui->GetPanel<NextbotWorldPanel>() : nullptr;
    if (!chooser) {
        Engine::Log::Error("PlayerNextbot on \"{}\": no NextbotWorldPanel; the body keeps its own look",
                           GetGameObject().Path());
    } else {
        nextbotInfo = chooser->GetNextbotInfo(PlayerData::LastChosenNextbot());
        if (Engine::Render::SpriteRenderer* sprite = spriteRender.Get(); sprite && nextbotInfo)
            sprite->SetTexture(nextbotInfo->Image());
    }
    // Done outside the branch above, so the button is heard even when no chooser was found;
    // nextbotInfo then keeps its default null and StartMakingSound has no sound to ask for.
    if (GamePanel* panel = ui ? ui->GetPanel<GamePanel>() : nullptr)
        panel->NextbotSoundToggled.Subscribe<&PlayerNextbot::ToogleSound>(this);
}

void PlayerNextbot::Show() {
    GetGameObject().SetActive(true);
}

void PlayerNextbot::Hide() {
    GetGameObject().SetActive(false);
}

void PlayerNextbot::ToogleSound() {
    if (isPlayingSound)
        StopMakingSound();
    else
        StartMakingSound();
}

void PlayerNextbot::StartMakingSound() {
    AudioManager* audio = AudioManager::Instance.Get();
    audioPlayer = audio && nextbotInfo ? audio->PlaySound(nextbotInfo->Sound()) : nullptr;
    isPlayingSound = true;
}

void PlayerNextbot::StopMakingSound() {
    AudioPlayer* player = audioPlayer.Get();
    if (!player) return;
    player->Stop();
    isPlayingSound = false;
}
