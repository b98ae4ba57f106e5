#pragma once
// Base of the behaviours that put something in the picture: mesh, sprite, line and particle renderers.
// While active and enabled they are listed in the world's RenderWorld, which asks each one to add what it
// draws to the frame.
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace Engine::Render {

struct Frame;
class RenderWorld;

class Visual : public Behaviour {
    ENGINE_BEHAVIOUR(Visual, Behaviour)
public:
    /// Sets a colour by property name ("_Color" and the like: see MaterialProperties); false when this
    /// visual has no colour of that name.
    virtual bool SetColor(std::string_view property, const Color& color) = 0;

    /// Adds what this visual draws now to `frame` (called by the render world while building a frame).
    virtual void AddToFrame(RenderWorld& world, Frame& frame) = 0;

    /// Layer bits the frame files this visual under: its object's layer.
    uint32_t LayerBits() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderWorld;
    int _renderSlot = -1;  // index in the render world's list while listed
};

}  // namespace Engine::Render
