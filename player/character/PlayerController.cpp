/*
 * Ties the player's health, its separate first-person body and its weapon into one cycle of spawn,
 * death and revival. OnStart links the body to this object's health and hands out what the player
 * holds first; a death event then leads through OnDeath to a ragdoll and a countdown panel, or to
 * a timed self-revival when there is no panel. RevivePlayer undoes the death and goes through
 * OnPlayerSpawned, where Loadout decides the weapon. The two routine handles are shared state: a
 * revival stops the timers that an earlier death or revival left running.
 */
#include "player/character/PlayerController.h"

#include "audio/AudioClipSO.h"
#include "audio/AudioManager.h"
#include "combat/CombatTarget.h"
#include "combat/HealthController.h"
#include "combat/RagdollController.h"
#include "combat/WeaponInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Template.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/behaviours/CharacterController.h"
#include "frame/GameModeManager.h"
#include "frame/MyUtility.h"
#include "frame/SimpleFollowTarget.h"
#include "player/character/Character.h"
#include "player/character/Loadout.h"
#include "services/ads/Ads.h"
#include "ui/GamePanel.h"
#include "ui/UIManager.h"
#include "ui/panels/RevivePanel.h"
#include "ui/panels/WeaponRespawnPanel.h"

#include <cmath>
#include <random>

ENGINE_REGISTER(PlayerController) {
    using P = PlayerController;
    t.Field("_reviveInvulnerableTime", &P::_reviveInvulnerableTime)
        .Field("_maxHp", &P::_maxHp)
        .Field("_aimEnableDelay", &P::_aimEnableDelay)
        .Field("_ragdollHitForce", &P::_ragdollHitForce)
        .Field("_humanRagdollTemplate", &P::_humanRagdollTemplate)
        .Field("_cameramanRagdollTemplate", &P::_cameramanRagdollTemplate)
        .Field("_deathSound", &P::_deathSound)
        .Field("_fpsCharacter", &P::_fpsCharacter)
        .Field("_isStartWithWand", &P::_isStartWithWand)
        .Field("_wand", &P::_wand);
    t.Method("Show", &P::Show)
        .Method("Hide", &P::Hide)
        .Method("ShowWand", &P::ShowWand)
        .Method("ShowWeapon", &P::ShowWeapon)
        .Method("SwitchDevice", &P::SwitchDevice)
        .Method("RevivePlayer", &P::RevivePlayer);
}

void PlayerController::OnCreate() {
    Instance = this;
    IBattlePlayer::Register(*this);
}

// --- Companions, looked up on first use ---

SimpleFollowTarget* PlayerController::FollowTarget() {
    // Like the getters below, this searches only while its reference is empty, so a companion
    // missing at one call can still be found at a later one. The result may be null.
    if (!_followTarget) _followTarget = GetBehaviour<SimpleFollowTarget>();
    return _followTarget.Get();
}

Engine::Behaviour* PlayerController::AimRaycast() {
    if (!_aimRaycast) {
        const Engine::TypeInfo* type = Engine::Types::Find("MyCustomInput::AimRaycast");
        if (!type) return nullptr;
        Engine::GameObject& self = GetGameObject();
        // The loop runs to the end, so of several matching behaviours the last one is kept.
        for (size_t i = 0; i < self.BehaviourCount(); ++i)
            if (self.BehaviourAt(i)->GetType().IsA(*type)) _aimRaycast = self.BehaviourAt(i);
    }
    return _aimRaycast.Get();
}

HealthController* PlayerController::Health() {
    if (!_health) _health = GetBehaviour<HealthController>();
    return _health.Get();
}

MyCombat::CombatTarget* PlayerController::CombatTarget() {
    if (!_combatTarget) _combatTarget = GetBehaviour<MyCombat::CombatTarget>();
    return _combatTarget.Get();
}

Character* PlayerController::FirstPersonCharacter() {
    // The Character sits on the body, not on this object, so without a body there is nothing to
    // search.
    if (!_firstPersonCharacter && _fpsCharacter)
        _firstPersonCharacter = _fpsCharacter->GetBehaviour<Character>();
    return _firstPersonCharacter.Get();
}

Engine::Physics::CharacterController* PlayerController::FpsCharacterController() {
    if (!_fpsCharacterController && _fpsCharacter)
        _fpsCharacterController = _fpsCharacter->GetBehaviour<Engine::Physics::CharacterController>();
    return _fpsCharacterController.Get();
}

Engine::Transform* PlayerController::CharacterTransform() {
    Character* c = FirstPersonCharacter();
    return c ? &c->GetTransform() : nullptr;
}

// --- Start and frame ---

void PlayerController::OnStart() {
    HealthController* health = Health();
    // Without health the whole start is given up: the body stays attached and no weapon is handed
    // out.
    if (!health) {
        Engine::Log::Error("PlayerController on {}: no HealthController on its object",
                           GetGameObject().Path());
        return;
    }
    health->Init(static_cast<float>(_maxHp));
    health->DeathEvent.Subscribe(this, [this] { OnDeath(); });
    StartRoutine(EnableAimAfterDelay());

    if (Engine::GameObject* body = _fpsCharacter.Get()) {
        DamageHandler* bodyHandler = body->GetBehaviour<DamageHandler>();
        // The damage handler sits on the body while the health sits here, so the handler is given
        // this object's controller.
        if (bodyHandler) bodyHandler->SetCustomHealthController(health);
        if (SimpleFollowTarget* follow = FollowTarget()) follow->SetTarget(&body->GetTransform());
        // The body moves by itself; this object follows it, not the other way round.
        body->SetParent(nullptr, true);
        if (MyCombat::CombatTarget* target = CombatTarget()) target->SetCustomDamageHandler(bodyHandler);
    } else {
        Engine::Log::Error("PlayerController on {}: no first-person body set", GetGameObject().Path());
    }
    _startPosition = GetTransform().Position();

    // A start with the wand skips OnPlayerSpawned, so no firearm is equipped and an armed start
    // stays unspent. With the flag set but no wand object, the firearm branch runs.
    if (_isStartWithWand && _wand) {
        ShowWand();
    } else {
        OnPlayerSpawned();
        ShowWeapon();
    }
}

void PlayerController::OnFrame() {
    // Desktop: F switches between the wand and the firearm (the action's other bindings work the same).
    Engine::Input::Action* action = Engine::Input::FindAction("Player/SwitchDevice");
    // When the action exists it alone decides; the plain F key is tested only if the action is not
    // defined.
    const bool pressed =
        action ? action->WasPerformedThisFrame() : Engine::Input::KeyWentDown(Engine::Input::Key::F);
    if (pressed) SwitchDevice();
}

Engine::Routine PlayerController::EnableAimAfterDelay() {
    co_await Engine::WaitForSeconds{_aimEnableDelay};
    if (Engine::Behaviour* aim = AimRaycast()) aim->SetEnabled(true);
}

// --- What the player holds ---

void PlayerController::Show() {
    GetGameObject().SetActive(true);
}

void PlayerController::Hide() {
    GetGameObject().SetActive(false);
}

void PlayerController::ShowWand() {
    // The check comes before _isWand changes, so a refused call leaves the held device as it was.
    if (!_wand) {
        Engine::Log::Info("PlayerController: no wand on this map; keeping the firearm");
        return;
    }
    _isWand = true;
    if (Character* c = FirstPersonCharacter()) c->HideWeapon();
    _wand->SetActive(true);
}

void PlayerController::ShowWeapon() {
    _isWand = false;
    if (Character* c = FirstPersonCharacter()) c->ShowWeapon();
    if (_wand) _wand->SetActive(false);
}

void PlayerController::SwitchDevice() {
    if (!_wand) return;
    if (_isWand)
        ShowWeapon();
    else
        ShowWand();
}

void PlayerController::EquipWeapon(const WeaponInfo* weaponInfo) {
    Character* character = _fpsCharacter ? FirstPersonCharacter() : nullptr;
    if (!character) return;
    // A null weapon is a normal answer from the loadout, so it is logged as information and the
    // current weapon stays.
    if (!weaponInfo) {
        Engine::Log::Info("PlayerController: no weapon to equip (the map offers none)");
        return;
    }
    character->EquipWeapon(weaponInfo->InventoryIndex());
    character->ShowWeapon();
    if (UIManager* ui = UIManager::Instance.Get())
        if (GamePanel* panel = ui->GetPanel<GamePanel>()) panel->ShowWeaponInfo(true);
    Engine::Log::Info("Eqip Weapon");
}

void PlayerController::SetPosition(const Engine::Vector3& pos) {
    if (!_fpsCharacter) return;
    Engine::Physics::CharacterController* capsule = FpsCharacterController();
    // The capsule ends up enabled even if it was off before the call. Only the body is moved here;
    // RevivePlayer moves this object itself beforehand.
    if (capsule) capsule->SetEnabled(false);
    _fpsCharacter->GetTransform().SetPosition(pos);
    if (capsule) capsule->SetEnabled(true);
}

void PlayerController::OnPlayerSpawned() {
    if (IsSandbox()) {
        ShowWand();
        return;
    }
    Loadout::Source& loadout = Loadout::Current();
    // With the unarmed-start feature off, the spawn gets a random base weapon. With it on, the
    // armed flag decides. Example: SetArmedOnSpawn(true) followed by a revival gives a random base
    // weapon and clears the flag, so the revival after that gives the unarmed entry.
    if (!loadout.IsUnarmedStartFeature()) {
        EquipWeapon(loadout.GetRandomBaseWeapon());
    } else if (!loadout.IsArmedOnSpawn()) {
        EquipWeapon(loadout.UnarmedWeapon());
    } else {
        EquipWeapon(loadout.GetRandomBaseWeapon());
        loadout.SetArmedState(false);  // the armed start is used up
    }
}

void PlayerController::OnDestroy() {
    Engine::GameObject* body = _fpsCharacter.Get();
    // OnStart detaches the body, so it has to be destroyed explicitly. A body still attached, as
    // after an OnStart that gave up early, is left to go with its parent.
    if (body && body->Parent() != &GetGameObject()) Engine::Destroy(body);
}

// --- Death and revival ---

void PlayerController::OnDeath() {
    if (_deathSound)
        if (AudioManager* audio = AudioManager::Instance.Get()) audio->PlaySound(_deathSound);
    SpawnRagdoll();
    if (IsSandbox()) {
        StartRoutine(ReviveAfter(2));
        return;
    }
    // The battle's way on from here is a countdown panel; a battle without the interface (a bare test map)
    // gets the player up by itself a little later, so it never ends in a dead player with nothing to do.
    UIManager* ui = UIManager::Instance.Get();
    const bool weaponRespawn = Loadout::Current().IsUnarmedStartFeature();
    PanelUI* panel = nullptr;
    if (ui && weaponRespawn)
        panel = ui->ShowPanel<WeaponRespawnPanel>(kDeathPanelDelay);
    else if (ui)
        panel = ui->ShowPanel<RevivePanel>(kDeathPanelDelay);
    // The panel is null both without a UIManager and when ShowPanel gives none, so one test covers
    // both ways into the self-revival.
    if (!panel) {
        Engine::Log::Info("PlayerController: the player died with no {} panel; it revives in {} s",
                          weaponRespawn ? "weapon-respawn" : "revive", kReviveWithoutPanel);
        _pendingRevive = StartRoutine(ReviveAfter(kReviveWithoutPanel));
    }
}

void PlayerController::SpawnRagdoll() {
    // The body is hidden even when no ragdoll follows, as in a mode without a template;
    // RevivePlayer switches it back on.
    if (_fpsCharacter) _fpsCharacter->SetActive(false);
    if (_ragdoll) Engine::Destroy(&_ragdoll->GetGameObject());
    _ragdoll = nullptr;

    GameModeManager* modes = GameModeManager::Instance.Get();
    // Without a mode manager the human ragdoll is used; a mode other than the two named below gets
    // none.
    const GameMode mode = modes ? modes->GetGameMode() : GameMode::HUMAN;
    Engine::Template* chosen = mode == GameMode::HUMAN    ? _humanRagdollTemplate
                               : mode == GameMode::AGENTS ? _cameramanRagdollTemplate
                                                          : nullptr;
    if (!chosen) return;
    Engine::GameObject* body = Engine::World::Current()->Instantiate(*chosen, &GetGameObject());
    RagdollController* ragdoll = body ? body->GetBehaviourInChildren<RagdollController>() : nullptr;
    if (!ragdoll) {
        if (body) Engine::Log::Error("PlayerController: the ragdoll template has no RagdollController");
        return;
    }
    _ragdoll = ragdoll;
    ragdoll->EnableRagdoll(true);
    // A random direction on the unit sphere, never pointing down.
    std::normal_distribution<float> gauss(0.0f, 1.0f);
    // Three normal values scaled to length 1 give a direction spread evenly over the sphere. A
    // near-zero length is drawn again, because dividing by it would be unreliable; after eight
    // such draws straight up remains.
    Engine::Vector3 dir{0, 1, 0};
    for (int tries = 0; tries < 8; ++tries) {
        const Engine::Vector3 d{gauss(StaticFunctions::Random()), gauss(StaticFunctions::Random()),
                                gauss(StaticFunctions::Random())};
        const float length = glm::length(d);
        if (length > 1e-4f) {
            dir = d / length;
            break;
        }
    }
    const float f = _ragdollHitForce;
    // Taking the absolute y folds the lower half of the sphere onto the upper. Example: d = (3,
    // -4, 0) has length 5, so dir = (0.6, -0.8, 0), and a force of 10 gives (6, 8, 0).
    ragdoll->AddForce(Engine::Vector3{dir.x * f, std::abs(dir.y) * f, dir.z * f});
}

Engine::Routine PlayerController::ReviveAfter(float seconds) {
    co_await Engine::WaitForSeconds{seconds};
    _pendingRevive = {};  // this very routine: the revival must not stop it from inside
    RevivePlayer();
}

void PlayerController::RevivePlayer() {
    StopRoutine(_pendingRevive);  // revived another way first: the self-revival is not wanted any more
    // Up before the countdown panel came: it is not wanted any more either.
    if (UIManager* ui = UIManager::Instance.Get()) ui->CancelDelayedShow<CountdownPanel>();
    // This object moves first because SetPosition below is given the body's destination from it.
    GetTransform().SetPosition(_startPosition);
    if (HealthController* health = Health()) health->Reset();

    if (_ragdoll) Engine::Destroy(&_ragdoll->GetGameObject());
    _ragdoll = nullptr;
    if (Engine::GameObject* body = _fpsCharacter.Get()) {
        // Placed while still inactive, so the body comes back at the start point and not where it
        // fell.
        SetPosition(GetTransform().Position());
        body->SetActive(true);
        if (SimpleFollowTarget* follow = FollowTarget()) follow->SetTarget(&body->GetTransform());
        if (Character* c = FirstPersonCharacter()) c->ResetAll();
    }

    if (MyCombat::CombatTarget* target = CombatTarget()) {
        target->SetInvulnerable(true);
        // An older timer must not end the new protection. With 3 seconds, revivals at 0 s and 2 s
        // would otherwise lose protection at 3 s instead of 5 s.
        StopRoutine(_invulnerability);
        _invulnerability = StartRoutine(EndInvulnerability());
    }
    OnPlayerSpawned();
    if (Loadout::Current().IsUnarmedStartFeature()) Ads::ShowInterstitial(AdPlacement::Revive);
}

void PlayerController::SetArmedOnSpawn(bool armed) {
    // The flag lives in the loadout source, and OnPlayerSpawned reads it only while the
    // unarmed-start feature is on.
    Loadout::Current().SetArmedState(armed);
}

Engine::Routine PlayerController::EndInvulnerability() {
    co_await Engine::WaitForSeconds{_reviveInvulnerableTime};
    if (MyCombat::CombatTarget* target = CombatTarget()) target->SetInvulnerable(false);
}
