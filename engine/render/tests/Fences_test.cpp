// Frames in flight: the renderer never lets the GPU fall more than two frames behind, whatever the driver
// does with the swap.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "engine/core/Log.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/SwapWatch.h"

using namespace Engine;
using namespace Engine::Render;

namespace {

// A GPU that finishes `framesPerTick` frames each time the CPU ends one (0: it never finishes), and
// finishes the oldest at once when the CPU blocks on it, unless it is hung.
class FakeGpu final : public RenderBackend {
public:
    int framesPerTick = 0;
    bool hung = false;
    // Shared so that a test can still look at the set after the renderer has destroyed this
    // object.
    std::shared_ptr<std::set<uint64_t>> live = std::make_shared<std::set<uint64_t>>();  // not deleted yet
    // Taken right after each insertion, so it catches a peak inside EndFrame that FramesInFlight
    // would no longer show afterwards.
    size_t mostLive = 0;
    int blockingWaits = 0;

    GraphicsApi Api() const override { return GraphicsApi::OpenGL33; }
    ScreenSize DrawableSize() const override { return {64, 64}; }
    // Meshes, textures and programs share one counter that is raised before use, so the ids start
    // at 1 and 0 is not handed out.
    uint64_t CreateMesh(const MeshData&) override { return ++_ids; }
    void DestroyMesh(uint64_t) override {}
    uint64_t CreateTexture(const Image&, const TextureSettings&) override { return ++_ids; }
    bool UpdateTexture(uint64_t, int, int, const Image&, bool) override { return true; }
    void DestroyTexture(uint64_t) override {}
    uint64_t CreateProgram(std::string_view, std::string_view, std::string_view) override { return ++_ids; }
    void DestroyProgram(uint64_t) override {}
    void Draw(const Frame&, const FramePlanner&, const ResourceIds&, RenderStats&) override {}
    Image ReadPixels() override { return {}; }

    uint64_t InsertFence() override {
        // Progress is added before the new fence gets its number. With framesPerTick 1, the first
        // call makes _finished 1 and returns fence 1, which is therefore already finished and
        // needs no blocking wait.
        _finished += framesPerTick;
        const uint64_t fence = ++_submitted;
        live->insert(fence);
        mostLive = std::max(mostLive, live->size());
        return fence;
    }
    bool WaitFence(uint64_t fence, std::chrono::nanoseconds timeout) override {
        EXPECT_TRUE(live->count(fence)) << "waited on a deleted fence";
        // Fences are numbered in the order they are submitted, so one counter is enough to say
        // which are done.
        if (fence <= _finished) return true;
        // A zero timeout is a poll and does not count as a blocking wait. A hung GPU reports the
        // timeout at once instead of sleeping, which keeps the test fast.
        if (timeout == std::chrono::nanoseconds::zero() || hung) return false;
        ++blockingWaits;
        // Only frames up to this fence become finished; later ones stay in flight.
        _finished = fence;  // the CPU blocked until the GPU got there
        return true;
    }
    void DeleteFence(uint64_t fence) override { EXPECT_EQ(live->erase(fence), 1u) << "fence deleted twice"; }

private:
    uint64_t _ids = 0;
    uint64_t _submitted = 0, _finished = 0;
};

}  // namespace

TEST(FrameFences, AtMostTwoFramesAreEverInFlight) {
    struct Case {
        const char* name;
        int framesPerTick;
        bool hung;
        bool expectWaits;
    };
    const Case cases[] = {
        {"GPU keeps up", 1, false, false},
        {"GPU slower than the CPU", 0, false, true},
        {"GPU hung", 0, true, true},
    };
    for (const Case& c : cases) {
        Log::Capture capture;
        auto gpu = std::make_unique<FakeGpu>();
        // The renderer takes over the object below, so this pointer is good only while that
        // renderer lives.
        FakeGpu* fake = gpu.get();
        fake->framesPerTick = c.framesPerTick;
        fake->hung = c.hung;
        // A copy of the shared pointer, because the set is checked after both the renderer and the
        // fake are gone.
        const auto live = fake->live;
        {
            // The inner scope ends the renderer's life before the check that its fences were
            // deleted.
            Renderer renderer(std::move(gpu));
            for (int i = 0; i < 50; ++i) {
                renderer.Render(Frame{});
                renderer.EndFrame();
                EXPECT_LE(renderer.FramesInFlight(), FrameFences::kDefaultMaxInFlight) << c.name;
            }
            EXPECT_LE(fake->mostLive, static_cast<size_t>(FrameFences::kDefaultMaxInFlight)) << c.name;
            // The fake returns before counting when it is hung, so blockingWaits stays 0 in that
            // case and c.hung stands in for it.
            EXPECT_EQ(fake->blockingWaits > 0 || c.hung, c.expectWaits) << c.name;
            // Giving up on a hung GPU must leave a warning, and the other two cases must not log
            // it.
            EXPECT_EQ(capture.Contains(Log::Level::Warning, "did not finish a frame"), c.hung) << c.name;
            EXPECT_GE(live->size(), 1u) << c.name << ": the last frame is fenced";
        }
        EXPECT_TRUE(live->empty()) << c.name << ": the renderer deletes its fences";
    }
}

TEST(FrameFences, TheNullRendererHasNoFrames) {
    auto renderer = Renderer::CreateNull();
    renderer->Render(Frame{});
    renderer->EndFrame();
    // EndFrame on the null renderer leaves nothing to wait for, so the count stays 0 even after a
    // frame.
    EXPECT_EQ(renderer->FramesInFlight(), 0);
}

TEST(SwapWatch, FramesFasterThanTheDisplayMeanTheSwapDoesNotWait) {
    using namespace std::chrono;
    struct Case {
        const char* name;
        microseconds interval;  // between presents, on a 60 Hz display
        int slowEvery;          // every n-th interval is 100 ms (0: never)
        bool doesNotWait;
    };
    // A 60 Hz display shows a frame every 16667 microseconds. Intervals of 2000 and 4167 are well
    // below that, so the swap cannot be waiting; 40000 is above it and proves nothing against the
    // swap.
    const Case cases[] = {
        {"a real vsync", microseconds(16667), 0, false},
        {"vsync with frames slower than the display", microseconds(40000), 0, false},
        {"a swap that returns at once", microseconds(2000), 0, true},
        {"the guard cap and nothing else", microseconds(4167), 0, true},
        {"an early return now and then", microseconds(16667), 7, false},
        {"fast frames with a few stalls", microseconds(2000), 5, true},
    };
    for (const Case& c : cases) {
        SwapWatch watch(60);
        SwapWatch::Clock::time_point t{};
        bool decided = false;
        // Three samples' worth of presents, so a verdict does not hang on how the first sample
        // happens to fall.
        for (int i = 0; i < 3 * SwapWatch::kSample; ++i) {
            // i = 0 counts as slow too. With slowEvery 5, the presents 0, 5, 10 and so on take 100
            // ms and the four between them 2 ms.
            t += (c.slowEvery && i % c.slowEvery == 0) ? microseconds(100000) : c.interval;
            // Presented must stay on the left of the ||. The other way round, the first true would
            // short-circuit the rest and the watch would miss the later presents.
            decided = watch.Presented(t) || decided;
        }
        EXPECT_EQ(watch.SwapDoesNotWait(), c.doesNotWait) << c.name;
        // Presented has to have returned true at some point exactly when the final state says that
        // the swap does not wait.
        EXPECT_EQ(decided, c.doesNotWait) << c.name;
    }
}
