#pragma once
// Easing curves: map a tween's linear progress 0..1 to the fraction of the way from start to end.
//
// Every tween that moves a value from a start to an end uses DefaultEase (ease-out quad: fast start, gentle
// stop) unless it picks another with SetEase. Back and Elastic overshoot below 0 and above 1 on purpose.
namespace Engine::Tween {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// The one default curve of the library.
inline constexpr Ease DefaultEase = Ease::OutQuad;

/// Eased fraction at progress `t` (clamped to 0..1). Every curve gives exactly 0 at 0 and 1 at 1.
float Evaluate(Ease ease, float t);

/// Readable name of a curve ("OutQuad"), for logs and test names.
const char* Name(Ease ease);

}  // namespace Engine::Tween
