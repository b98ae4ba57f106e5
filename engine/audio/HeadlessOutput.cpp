/*
 * Runs a clock for each voice without producing sound. SetClip gives a voice its length, Play
 * starts it from zero, and Advance moves playing voices on and stops or wraps them at the end.
 * Voice calls look the id up through Find, so an unknown id does nothing or reads as inactive at
 * time 0.
 */
#include "engine/audio/HeadlessOutput.h"

#include <algorithm>
#include <cmath>

namespace Engine::Audio {

// Ids are index + 1, which leaves 0 to mean no voice. The pointer is good only until CreateVoice
// next grows the vector.
HeadlessOutput::Voice* HeadlessOutput::Find(uint32_t voice) {
    if (voice == 0 || voice > _voices.size() || !_voices[voice - 1].used) return nullptr;
    return &_voices[voice - 1];
}

// Takes the first unused slot before growing the list, so the id of a destroyed voice can be
// handed out again.
uint32_t HeadlessOutput::CreateVoice() {
    auto free = std::find_if(_voices.begin(), _voices.end(), [](const Voice& v) { return !v.used; });
    if (free == _voices.end()) free = _voices.insert(_voices.end(), Voice{});
    *free = Voice{};
    free->used = true;
    return static_cast<uint32_t>(free - _voices.begin()) + 1;
}

void HeadlessOutput::DestroyVoice(uint32_t voice) {
    if (Voice* v = Find(voice)) *v = Voice{};
}

void HeadlessOutput::SetClip(uint32_t voice, const Clip& clip) {
    if (Voice* v = Find(voice)) {
        v->state = State::Stopped;
        v->time = 0;
        v->length = static_cast<double>(clip.Frames()) / clip.SampleRate();
    }
}

void HeadlessOutput::SetParams(uint32_t voice, const VoiceParams& params) {
    if (Voice* v = Find(voice)) {
        v->pitch = params.pitch;
        v->loop = params.loop;
    }
}

void HeadlessOutput::Play(uint32_t voice) {
    if (Voice* v = Find(voice)) {
        v->time = 0;
        // Refusing a zero length here also keeps Advance from calling fmod with a zero divisor.
        v->state = v->length > 0 ? State::Playing : State::Stopped;
    }
}

void HeadlessOutput::Pause(uint32_t voice) {
    if (Voice* v = Find(voice); v && v->state == State::Playing) v->state = State::Paused;
}

void HeadlessOutput::Resume(uint32_t voice) {
    if (Voice* v = Find(voice); v && v->state == State::Paused) v->state = State::Playing;
}

void HeadlessOutput::Stop(uint32_t voice) {
    if (Voice* v = Find(voice)) {
        v->state = State::Stopped;
        v->time = 0;
    }
}

bool HeadlessOutput::IsActive(uint32_t voice) {
    const Voice* v = Find(voice);
    return v && v->state != State::Stopped;
}

float HeadlessOutput::Time(uint32_t voice) {
    const Voice* v = Find(voice);
    return v && v->state != State::Stopped ? static_cast<float>(v->time) : 0.0f;
}

void HeadlessOutput::Seek(uint32_t voice, float seconds) {
    Voice* v = Find(voice);
    if (!v || v->state == State::Stopped || !std::isfinite(seconds)) return;
    // Seeking to exactly the length is allowed; a playing voice then ends or wraps at the next
    // Advance.
    v->time = std::clamp(static_cast<double>(seconds), 0.0, v->length);
}

void HeadlessOutput::Advance(float seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) return;
    for (Voice& v : _voices) {
        if (!v.used || v.state != State::Playing) continue;
        v.time += static_cast<double>(seconds) * v.pitch;
        if (v.time < v.length) continue;
        if (v.loop) {
            // Keeps the overshoot so loops stay in time: at 2.4 in a clip of 2 seconds, playback
            // goes on from 0.4.
            v.time = std::fmod(v.time, v.length);
        } else {
            v.state = State::Stopped;
            v.time = 0;
        }
    }
}

}  // namespace Engine::Audio
