// The story player's probe: what it offers and withdraws as the camera turns, using with E, and the object
// views.
#include "player/character/PlayerInteract.h"
#include "CharacterFixture.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "player/character/InteractableObject.h"
#include "player/character/InteractableObjectInfo.h"
#include "player/character/ObjectsViewManager.h"

using namespace CharacterTests;

namespace {

// The camera at the origin; a usable box ahead (+z), a box that is switched off to the right (+x), a plain
// wall behind (-z) and nothing to the left.
const char* ProbeScene = R"({"objects": [
  {"name": "Player", "behaviours": [{"type": "PlayerInteract", "cam": "cam"}, {"type": "ObjectsViewManager"}],
   "children": [{"name": "Eye", "behaviours": [{"type": "Engine::Render::SceneCamera", "id": "cam"}]},
     {"name": "Views", "children": [
       {"name": "Note A", "behaviours": [{"type": "ObjectView", "info": "items/note.asset.json"}]},
       {"name": "Note B", "active": false, "behaviours": [{"type": "ObjectView", "info": "items/note.asset.json"}]},
       {"name": "Photo", "behaviours": [{"type": "ObjectView", "info": "items/photo.asset.json"}]}]}]},
  {"name": "Note", "position": [0, 0, 2], "behaviours": [
    {"type": "Engine::Physics::BoxCollider", "size": [1, 1, 0.2]},
    {"type": "InteractableObject", "objectData": "items/note.asset.json"}]},
  {"name": "Locked", "position": [2, 0, 0], "behaviours": [
    {"type": "Engine::Physics::BoxCollider", "size": [0.2, 1, 1]},
    {"type": "InteractableObject", "objectData": "items/photo.asset.json", "interactable": false}]},
  {"name": "Wall", "position": [0, 0, -2], "behaviours": [
    {"type": "Engine::Physics::BoxCollider", "size": [1, 1, 0.2]}]}]})";

}  // namespace

// Loads the probe scene for each test and counts in uses how often the note's event is raised.
class PlayerInteractTest : public CharacterFixture {
protected:
    void SetUp() override {
        CharacterFixture::SetUp();
        // Named before the scene loads, because the note is expected to end up on layer 3 through
        // this name.
        Engine::Layers::SetName(3, "Interactable");
        _assets.Write(
            "items/note.asset.json",
            R"({"type": "InteractableObjectInfo", "uniqueName": "note", "displayedName": "item_note"})");
        _assets.Write(
            "items/photo.asset.json",
            R"({"type": "InteractableObjectInfo", "uniqueName": "photo", "displayedName": "item_photo"})");
        scene = LoadScene("Probe", ProbeScene);
        ASSERT_NE(scene, nullptr);
        probe = Get<PlayerInteract>(scene, "Player");
        note = Get<InteractableObject>(scene, "Note");
        note->InteractionEvent.Subscribe([this] { ++uses; });
        // Lets the probe run once with the camera still facing the note along +z.
        Frame();
    }
    // Turns the camera about the vertical axis and runs one frame so that the probe sees the new
    // direction: 0 is +z, 90 is +x, 180 is -z and -90 is -x.
    void Look(float yaw) {
        scene->Find("Player/Eye")->GetTransform().SetEulerAngles({0, yaw, 0});
        Frame();
    }

    PlayerInteract* probe = nullptr;
    InteractableObject* note = nullptr;
    int uses = 0;
};

TEST_F(PlayerInteractTest, OffersWhatItPointsAtAndWithdrawsAsTheViewMoves) {
    EXPECT_EQ(scene->Find("Note")->Layer(), 3) << "moved to the \"Interactable\" layer";
    struct Step {
        float yaw;
        bool offered;  // the note stays (or becomes) offered
    };
    // The rows are one sequence and cannot be reordered, since each starts from the offer left by
    // the one before. At 90 the note stays only because 0 came first, and the second 0 brings it
    // back so that -90 has something to withdraw.
    const Step steps[] = {
        {0, true},     // the note
        {90, true},    // a switched-off object is not offered; the previous offer stays
        {180, false},  // a plain wall withdraws it
        {0, true},     //
        {-90, false},  // nothing at all withdraws it too
    };
    for (const Step& s : steps) {
        Look(s.yaw);
        EXPECT_EQ(probe->PointedObject(), s.offered ? note : nullptr) << "yaw " << s.yaw;
        EXPECT_EQ(probe->IsPromptShown(), s.offered) << "yaw " << s.yaw;
    }
    // Once switched on, the object that was passed over at 90 replaces the offer at the same
    // angle.
    Get<InteractableObject>(scene, "Locked")->Activate();
    Look(90);
    EXPECT_EQ(probe->PointedObject(), Get<InteractableObject>(scene, "Locked"));
    EXPECT_EQ(probe->PromptText(), "item_photo") << "the key itself when the table has no entry";
}

TEST_F(PlayerInteractTest, TheEKeyUsesTheOfferedObjectOnce) {
    Look(0);
    // Press and release both come before the frame, so a tap shorter than one frame must still
    // count, and count once.
    input->PressKey(Engine::Input::Key::E);
    input->ReleaseKey(Engine::Input::Key::E);
    Frame();
    EXPECT_EQ(uses, 1);
    Frame();
    EXPECT_EQ(probe->PointedObject(), note) << "offered again while still pointed at";
    probe->Interact();
    EXPECT_EQ(uses, 2);
    // Using the object withdraws the offer at once. No frame has run since, so the probe has had
    // no chance to offer it again.
    EXPECT_EQ(probe->PointedObject(), nullptr);
    // Facing the wall leaves nothing on offer, so the next Interact must return without raising
    // the event.
    Look(180);
    probe->Interact();
    EXPECT_EQ(uses, 2) << "nothing offered";
}

TEST_F(PlayerInteractTest, ObjectViewsShowOneObjectAtATime) {
    auto* views = Get<ObjectsViewManager>(scene, "Player");
    // Three views in the scene, with Note B switched off from the start.
    EXPECT_EQ(views->ViewCount(), 3u) << "inactive views are collected too";
    // Two views share this info and both must appear, including the inactive one. Photo starts
    // active, so finding it hidden shows that the call switches the others off.
    views->ShowObjectView("note");
    EXPECT_TRUE(scene->Find("Player/Views/Note A")->ActiveSelf());
    EXPECT_TRUE(scene->Find("Player/Views/Note B")->ActiveSelf());
    EXPECT_FALSE(scene->Find("Player/Views/Photo")->ActiveSelf());
    // Views are found by the uniqueName in their info, not by the name of their object; an unknown
    // name gives null.
    EXPECT_EQ(views->GetObjectView("photo"), Get<ObjectView>(scene, "Player/Views/Photo"));
    EXPECT_EQ(views->GetObjectView("missing"), nullptr);
    views->HideAll();
    EXPECT_FALSE(scene->Find("Player/Views/Note A")->ActiveSelf());
}
