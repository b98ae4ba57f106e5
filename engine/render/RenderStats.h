#pragma once
// What the last Render call did; counts are summed over every camera that drew.

namespace Engine::Render {

struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;
    int meshesDrawn = 0;
    int meshesFrustumCulled = 0;
    int meshesLayerCulled = 0;
    int spritesDrawn = 0;
    int spritesFrustumCulled = 0;
    int spritesLayerCulled = 0;
    int linesDrawn = 0;
    int particlesDrawn = 0;
    int screenQuads = 0;   // after clipping
    int skippedDraws = 0;  // unknown mesh or a shader that failed to build
};

}  // namespace Engine::Render
