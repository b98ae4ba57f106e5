/*
 * Turns an amount into a needle rotation by blending two quaternions, and switches its own object
 * on or off.
 */
#include "ui/indicators/NeedleIndicator.h"

#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

ENGINE_REGISTER(NeedleIndicator) {
    t.Field("_needleTransform", &NeedleIndicator::_needleTransform)
        .Field("_minAngle", &NeedleIndicator::_minAngle)
        .Field("_maxAngle", &NeedleIndicator::_maxAngle);
    t.Method("SetAmount", &NeedleIndicator::SetAmount).Method("Hide", &NeedleIndicator::Hide);
}

void NeedleIndicator::SetAmount(float amount) {
    if (Engine::UI::RectTransform* needle = _needleTransform.Get()) {
        const Engine::Quaternion from = Engine::Math::Euler(_minAngle);
        Engine::Quaternion to = Engine::Math::Euler(_maxAngle);
        // A quaternion and its negative are the same rotation, but blending between opposite signs
        // would take the needle the long way.
        if (glm::dot(from, to) < 0) to = -to;  // the short way round
        const float a = std::clamp(amount, 0.0f, 1.0f);
        // A linear blend of two unit quaternions is shorter than unit length, so it is normalized
        // before use.
        needle->GetTransform().SetRotation(glm::normalize(from * (1 - a) + to * a));
    }
    GetGameObject().SetActive(true);
}

void NeedleIndicator::Hide() {
    GetGameObject().SetActive(false);
}
