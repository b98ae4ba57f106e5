/*
 * Registers the settings types for reflection and turns the named collision rules into a table
 * addressed by layer index. Each name is looked up in the project's layers when the table is
 * built, so those must be loaded by then.
 */
#include "engine/physics/behaviours/PhysicsSettings.h"

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"

ENGINE_REGISTER(Engine::Physics::LayerPairRule) {
    using R = Engine::Physics::LayerPairRule;
    t.Field("a", &R::a).Field("b", &R::b).Field("collide", &R::collide);
}

ENGINE_REGISTER(Engine::Physics::PhysicsSettings) {
    using S = Engine::Physics::PhysicsSettings;
    t.Field("gravity", &S::gravity)
        .Field("queriesHitTriggers", &S::queriesHitTriggers)
        .Field("collisionMatrix", &S::collisionMatrix);
}

namespace Engine::Physics {

LayerTable PhysicsSettings::BuildLayerTable() const {
    LayerTable table;
    for (int i = 0; i < LayerCount; ++i)
        if (!Layers::Name(i).empty()) table.SetName(i, Layers::Name(i));
    for (const LayerPairRule& rule : collisionMatrix) {
        const int a = Layers::Index(rule.a), b = Layers::Index(rule.b);
        // A negative index marks an unknown name. When both names are unknown, the message gives
        // only the first.
        if (a < 0 || b < 0) {
            Log::Error("Physics settings \"{}\": collision rule names an unknown layer \"{}\"", AssetPath(),
                       a < 0 ? rule.a : rule.b);
            continue;
        }
        table.SetCollision(a, b, rule.collide);
    }
    return table;
}

}  // namespace Engine::Physics
