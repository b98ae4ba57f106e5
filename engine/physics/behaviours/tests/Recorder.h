/*
 * Stores collision and trigger enter events in two separate lists, in order of arrival, for a test
 * to inspect after running frames. A callback appends its entry before it calls the optional react
 * hook, so the hook already finds the current contact in the lists.
 */
#pragma once
// A behaviour that notes every contact callback it gets, for the tests.
#include "engine/core/GameObject.h"
#include "engine/physics/behaviours/Collider.h"
#include "engine/physics/behaviours/Collision.h"
#include "engine/physics/behaviours/ContactListener.h"

#include <functional>
#include <string>
#include <vector>

namespace Engine::Physics::Test {

class ContactRecorder : public Behaviour, public IContactListener {
    ENGINE_BEHAVIOUR(ContactRecorder, Behaviour)
public:
    // The name is copied at contact time, so CollisionNames() needs no live collider.
    struct Entry {
        std::string other;  // the other collider's object
        Collision collision;
    };
    std::vector<Entry> collisions;
    std::vector<std::string> triggers;
    /// Runs inside the callback, after recording.
    std::function<void(const Collision*, Collider*)> react;

    void OnCollisionEnter(const Collision& c) override {
        collisions.push_back({c.collider->GetGameObject().Name(), c});
        if (react) react(&c, c.collider.Get());
    }
    void OnTriggerEnter(Collider& other) override {
        triggers.push_back(other.GetGameObject().Name());
        // The null collision tells the hook that this contact was a trigger.
        if (react) react(nullptr, &other);
    }
    std::vector<std::string> CollisionNames() const {
        std::vector<std::string> out;
        for (const Entry& e : collisions)
            out.push_back(e.other);
        return out;
    }
};

}  // namespace Engine::Physics::Test
