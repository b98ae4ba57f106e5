#pragma once
// Something the player can pick up and let go (a spawned sandbox item): tells when it is grabbed (true) and
// released (false). Items live above the frame, so they implement this for the frame's behaviours.
#include "engine/core/Event.h"

class IGrabNotifier {
public:
    virtual ~IGrabNotifier() = default;
    virtual Engine::Event<bool>& GrabEvent() = 0;
};
