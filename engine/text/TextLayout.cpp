/*
 * Shapes the text once in em units, then reuses that result at whatever pixel sizes have to be
 * tried, since a width in pixels is just the em advance times the size. LayoutText drives the
 * flow: Prepare shapes, Measure breaks lines for one base size, and the accepted block is placed
 * line by line. Line breaking works in logical order on per-character arrays; VisualSegments and
 * GlyphsBetween turn each finished line back into left-to-right drawing order. The prepared data
 * holds pointers into the caller's text and into its own shaped runs, so both must stay in place
 * until the quads are built.
 */
#include "engine/text/TextLayout.h"

#include "engine/text/LineBreaking.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace Engine::Text {
namespace {

// Tolerance in pixels for float sums that land just past the edge. Wrapping and Fits share it, so
// a line of 200.005 in a box of 200 neither wraps nor counts as too wide.
constexpr float kFitSlack = 0.01f;

// Positions index the whole text, not the paragraph. For "ab" followed by two spaces, begin is 0,
// end is 4 and contentEnd is 2; width and size count only up to contentEnd.
struct LineSpan {
    int begin = 0, end = 0, contentEnd = 0;
    size_t paragraph = 0;
    float width = 0;
    float size = 0;  // largest pixel size on the line
};

// Everything about the text that does not depend on the pixel size.
struct Prepared {
    // Borrowed, not owned: the StyledText must outlive this object.
    const StyledText* styled = nullptr;
    ShapedText shaped;
    std::vector<float> advance;         // em, per character (a cluster's advance sits on its first character)
    std::vector<uint8_t> clusterStart;  // a line may only break where a cluster starts
    // Nonzero at i means a new line may begin with character i.
    std::vector<uint8_t> breaks;
    FontMetrics metrics;
};

// Flattens the glyphs, which are in visual order, into arrays indexed by character, so BreakLines
// can walk the text logically without looking at runs.
Prepared Prepare(const FontLibrary& fonts, const StyledText& styled, const LayoutSettings& settings) {
    Prepared p;
    p.styled = &styled;
    ShapeOptions options;
    options.direction = settings.direction;
    options.language = settings.language;
    options.bold = settings.bold;
    p.shaped = Shape(fonts, styled, options);
    const size_t n = styled.text.size();
    p.advance.assign(n, 0);
    p.clusterStart.assign(n, 0);
    p.breaks.assign(n, 0);
    for (const ShapedParagraph& paragraph : p.shaped.paragraphs) {
        for (const ShapedRun& run : paragraph.runs) {
            for (const ShapedGlyph& glyph : run.glyphs) {
                // Added, not assigned, because several glyphs can share a cluster. A ligature of
                // two characters with advance 0.6 leaves 0.6 on the first and 0 on the second,
                // whose clusterStart stays 0 so no line splits it.
                p.advance[static_cast<size_t>(glyph.cluster)] += glyph.advance;
                p.clusterStart[static_cast<size_t>(glyph.cluster)] = 1;
            }
        }
        const auto view = std::u32string_view(styled.text)
                              .substr(static_cast<size_t>(paragraph.begin),
                                      static_cast<size_t>(paragraph.end - paragraph.begin));
        const std::vector<uint8_t> breaks = BreakOpportunities(view);
        // The opportunities are numbered from the paragraph's start, so they are shifted back to
        // text positions. The line break characters between paragraphs keep 0.
        std::copy(breaks.begin(), breaks.end(), p.breaks.begin() + paragraph.begin);
    }
    // One face's metrics serve every line, whichever faces its runs use, so fallback glyphs do not
    // change the line height.
    const FontChoice primary = fonts.Primary(false);
    if (primary.font.Valid()) p.metrics = fonts.Metrics(primary.font);
    return p;
}

// Only tagged sizes are scaled, because baseSize is already the shrunk one. With 40 requested and
// 20 in use, scale is 0.5: a tagged 30 becomes 15 and untagged text gets 20. Breaking and placing
// both call this, so their widths agree.
float PixelSize(const TextStyle& style, int baseSize, float scale) {
    const float size = style.size > 0 ? style.size * scale : static_cast<float>(baseSize);
    return std::max(1.0f, std::round(size));
}

// Greedy breaking. With advances of 10 and maxWidth 35, "aa bb" reaches 30 after the space; the
// first b would make 40, so the line ends at 3 with a trimmed width of 20 and the next starts at
// b.
std::vector<LineSpan> BreakLines(const Prepared& p, int baseSize, float scale, float maxWidth) {
    const StyledText& styled = *p.styled;
    auto sizeAt = [&](int i) { return PixelSize(styled.StyleAt(static_cast<size_t>(i)), baseSize, scale); };
    auto advanceAt = [&](int i) { return p.advance[static_cast<size_t>(i)] * sizeAt(i); };
    std::vector<LineSpan> lines;
    auto finish = [&](int begin, int end, size_t paragraph) {
        LineSpan line;
        line.begin = begin;
        line.end = end;
        line.paragraph = paragraph;
        line.contentEnd = end;
        while (line.contentEnd > begin &&
               IsCollapsibleSpace(styled.text[static_cast<size_t>(line.contentEnd - 1)]))
            --line.contentEnd;
        line.size = 0;
        for (int i = begin; i < line.contentEnd; ++i) {
            line.width += advanceAt(i);
            line.size = std::max(line.size, sizeAt(i));
        }
        // Sizes are at least 1, so 0 means no content. A line of spaces takes its first
        // character's size and an empty paragraph the base size, which gives blank lines their
        // height.
        if (line.size == 0) line.size = begin < end ? sizeAt(begin) : static_cast<float>(baseSize);
        lines.push_back(line);
    };
    for (size_t pi = 0; pi < p.shaped.paragraphs.size(); ++pi) {
        const ShapedParagraph& paragraph = p.shaped.paragraphs[pi];
        int lineStart = paragraph.begin;
        int lastBreak = -1;
        float width = 0;
        int i = paragraph.begin;
        while (i < paragraph.end) {
            const auto at = static_cast<size_t>(i);
            // Recorded before the width test, so the character that overflows can itself start the
            // next line.
            if (i > lineStart && p.breaks[at] && p.clusterStart[at]) lastBreak = i;
            const float w = advanceAt(i);
            const bool space = IsCollapsibleSpace(styled.text[static_cast<size_t>(i)]);
            // Spaces may hang past the edge, as finish trims them. Requiring i > lineStart puts at
            // least one cluster on every line; without it a box narrower than one glyph would loop
            // forever.
            if (!space && i > lineStart && p.clusterStart[static_cast<size_t>(i)] &&
                width + w > maxWidth + kFitSlack) {
                // A word with no break opportunity on this line is cut at the current cluster.
                const int breakAt = lastBreak > lineStart ? lastBreak : i;
                finish(lineStart, breakAt, pi);
                lineStart = breakAt;
                lastBreak = -1;
                width = 0;
                // Steps back to the break, so characters already added to the old line are
                // measured again for the new one.
                i = breakAt;
                continue;
            }
            width += w;
            ++i;
        }
        // Also runs for an empty paragraph, so each paragraph yields at least one line.
        finish(lineStart, paragraph.end, pi);
    }
    return lines;
}

struct Block {
    std::vector<LineSpan> lines;
    Vector2 size{0, 0};
};

float LineHeight(const FontMetrics& m, float size, float spacing) {
    return m.LineHeight() * size * spacing;
}

// The two size arguments belong together: scale must be baseSize divided by the requested size. An
// infinite width leaves one line per paragraph.
Block Measure(const Prepared& p, const LayoutSettings& settings, int baseSize, float scale) {
    Block block;
    const bool wrap = settings.wrap && settings.box.x > 0;
    block.lines = BreakLines(p, baseSize, scale, wrap ? settings.box.x : INFINITY);
    for (const LineSpan& line : block.lines) {
        block.size.x = std::max(block.size.x, line.width);
        block.size.y += LineHeight(p.metrics, line.size, settings.lineSpacing);
    }
    return block;
}

// A box side of 0 or less sets no limit. Width can fail even with wrapping, when a single cluster
// is wider than the box.
bool Fits(const Block& block, const LayoutSettings& settings) {
    return (settings.box.x <= 0 || block.size.x <= settings.box.x + kFitSlack) &&
           (settings.box.y <= 0 || block.size.y <= settings.box.y + kFitSlack);
}

// Content of 50 centred in 200 starts at 75; with no extent it starts at -25, centred on the
// anchor. The modes are cast from the alignment enums, whose order must therefore stay start,
// centre, end.
float AlignOffset(float extent, float content, int mode) {
    // mode 0: start, 1: centre, 2: end. Without an extent the position is an anchor.
    const float room = extent > 0 ? extent - content : -content;
    return mode == 0 ? 0 : mode == 1 ? room * 0.5f : room;
}

struct Segment {
    const ShapedRun* run = nullptr;
    int from = 0, to = 0;
};

// Runs of one line in visual order: reverse every stretch at or above each level, highest first.
// Runs are in logical order and cover the paragraph, so the line's runs are found by binary search:
// a long paragraph of many runs costs each line only its own runs.
std::vector<Segment> VisualSegments(const ShapedParagraph& paragraph, int from, int to, size_t& steps) {
    std::vector<Segment> segments;
    const auto first = std::partition_point(paragraph.runs.begin(), paragraph.runs.end(),
                                            [&](const ShapedRun& run) { return run.end <= from; });
    for (auto run = first; run != paragraph.runs.end() && run->begin < to; ++run) {
        ++steps;
        const int a = std::max(run->begin, from);
        const int b = std::min(run->end, to);
        if (a < b) segments.push_back(Segment{&*run, a, b});
    }
    if (segments.empty()) return segments;
    int highest = 0;
    // Starts above any real level, so a line with no odd level skips the reversal loop.
    int lowestOdd = 1 << 30;
    for (const Segment& s : segments) {
        highest = std::max(highest, s.run->level);
        if (s.run->level & 1) lowestOdd = std::min(lowestOdd, s.run->level);
    }
    // Segments A B C D at levels 0 1 2 1: level 2 reverses C alone, then level 1 reverses B C D,
    // giving A D C B.
    for (int level = highest; level >= lowestOdd; --level) {
        size_t i = 0;
        while (i < segments.size()) {
            if (segments[i].run->level < level) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < segments.size() && segments[j].run->level >= level)
                ++j;
            std::reverse(segments.begin() + static_cast<ptrdiff_t>(i),
                         segments.begin() + static_cast<ptrdiff_t>(j));
            i = j;
        }
    }
    return segments;
}

// The glyphs of `run` that draw characters in [from, to). HarfBuzz keeps clusters monotonic in a run
// (rising left to right, falling in a right-to-left run), so they form one stretch found by binary
// search instead of a walk over the whole run for every line.
std::span<const ShapedGlyph> GlyphsBetween(const ShapedRun& run, int from, int to) {
    const std::vector<ShapedGlyph>& glyphs = run.glyphs;
    auto before = [&](int cluster) {
        return [cluster, rtl = run.RightToLeft()](const ShapedGlyph& g) {
            return rtl ? g.cluster >= cluster : g.cluster < cluster;
        };
    };
    // In a right-to-left run the stretch opens at the high end. For clusters 5 4 3 2 and the range
    // [3, 5), the first search skips 5 and the second stops at 2, leaving 4 3.
    const int lead = run.RightToLeft() ? to : from;
    const int tail = run.RightToLeft() ? from : to;
    const auto first = std::partition_point(glyphs.begin(), glyphs.end(), before(lead));
    const auto last = std::partition_point(first, glyphs.end(), before(tail));
    return {first, last};
}

}  // namespace

TextLayout LayoutText(const FontLibrary& fonts, GlyphCache* cache, const StyledText& text,
                      const LayoutSettings& settings) {
    TextLayout layout;
    layout.text = text.text;
    const Prepared prepared = Prepare(fonts, text, settings);
    layout.missingGlyphs = prepared.shaped.missingGlyphs;

    // Authored sizes become whole pixels only once they are in range: a float past the integer range has no
    // integer value.
    const auto inRange = [](float size) {
        // std::clamp would hand NaN back unchanged, so it is caught first.
        return std::isnan(size) ? 1.0f : std::clamp(size, 1.0f, kMaxFontSize);
    };
    const int requested = static_cast<int>(std::lround(inRange(settings.fontSize)));
    int baseSize = requested;
    Block block = Measure(prepared, settings, baseSize, 1.0f);
    if (settings.overflow == Overflow::Shrink) {
        // Swapped limits are accepted, and fractions round inward: 8.5 to 20.7 searches 9 to 20.
        // The outer max keeps a range holding no whole number, such as 8.2 to 8.7, at 9. fontSize
        // is no limit here, so text may also grow.
        int low = static_cast<int>(std::ceil(inRange(std::min(settings.minSize, settings.maxSize))));
        int high = std::max(
            low, static_cast<int>(std::floor(inRange(std::max(settings.minSize, settings.maxSize)))));
        auto measureAt = [&](int size) {
            return Measure(prepared, settings, size,
                           static_cast<float>(size) / static_cast<float>(requested));
        };
        // The smallest size is the answer even when it does not fit.
        int best = low;
        Block bestBlock = measureAt(low);
        if (Fits(bestBlock, settings)) {
            // Largest fitting size; measuring is cheap since shaping is done once in em units.
            int lo = low + 1;
            int hi = high;
            // Binary search that takes any size below a fitting one to fit too. best and bestBlock
            // change together, so the block kept always matches baseSize.
            while (lo <= hi) {
                const int mid = lo + (hi - lo) / 2;
                Block candidate = measureAt(mid);
                if (Fits(candidate, settings)) {
                    best = mid;
                    bestBlock = std::move(candidate);
                    lo = mid + 1;
                } else {
                    hi = mid - 1;
                }
            }
        }
        baseSize = best;
        block = std::move(bestBlock);
    }
    const float scale = static_cast<float>(baseSize) / static_cast<float>(requested);
    layout.fontSize = static_cast<float>(baseSize);
    layout.size = block.size;
    layout.fits = Fits(block, settings);

    const float top = AlignOffset(settings.box.y, block.size.y, static_cast<int>(settings.vertical));
    float y = top;
    const FontMetrics& m = prepared.metrics;
    for (const LineSpan& span : block.lines) {
        const ShapedParagraph& paragraph = prepared.shaped.paragraphs[span.paragraph];
        LineMetrics line;
        line.begin = span.begin;
        line.end = span.end;
        line.width = span.width;
        line.rightToLeft = paragraph.rightToLeft;
        line.top = y;
        line.height = LineHeight(m, span.size, settings.lineSpacing);
        const float inkHeight = (m.ascender + m.descender) * span.size;
        // Spare height is split evenly above and below the ink. With ascender 0.8, descender 0.2,
        // size 20 and height 30, the baseline lies 5 + 16 = 21 below the line's top.
        line.baseline = y + (line.height - inkHeight) * 0.5f + m.ascender * span.size;
        line.x = AlignOffset(settings.box.x, span.width, static_cast<int>(settings.horizontal));
        y += line.height;
        layout.lines.push_back(line);
        if (!cache) continue;

        // Moves rightwards even through right-to-left runs, because the glyphs come in visual
        // order.
        float pen = line.x;
        for (const Segment& segment :
             VisualSegments(paragraph, span.begin, span.contentEnd, layout.workSteps)) {
            const ShapedRun& run = *segment.run;
            for (const ShapedGlyph& glyph : GlyphsBetween(run, segment.from, segment.to)) {
                ++layout.workSteps;
                const TextStyle& style = text.StyleAt(static_cast<size_t>(glyph.cluster));
                const float size = PixelSize(style, baseSize, scale);
                // Only the drawn origin is rounded; pen keeps its fraction, so rounding errors do
                // not add up along the line. offsetY points up while y grows down, hence the
                // subtraction below.
                const float originX = std::round(pen + glyph.offsetX * size);
                const float originY = std::round(line.baseline - glyph.offsetY * size);
                pen += glyph.advance * size;
                const CachedGlyph cached = cache->Get(
                    fonts,
                    GlyphKey{run.font.font, glyph.glyph, static_cast<int>(size), run.font.syntheticBold});
                // Skipped only after pen has moved, so a glyph without ink still takes its space.
                if (!cached.HasInk()) continue;
                const AtlasPage& page = cache->Atlas().Page(cached.slot.page);
                const PixelRect& r = cached.slot.rect;
                GlyphQuad quad;
                quad.rect.x0 = originX + static_cast<float>(cached.left);
                quad.rect.y0 = originY - static_cast<float>(cached.top);
                quad.rect.x1 = quad.rect.x0 + static_cast<float>(r.width);
                quad.rect.y1 = quad.rect.y0 + static_cast<float>(r.height);
                const float pw = static_cast<float>(page.width);
                const float ph = static_cast<float>(page.height);
                // Scaled by the size of the glyph's own page: x 64 and width 16 on a page 1024
                // wide give 0.0625 to 0.078125.
                quad.uv =
                    QuadRect{static_cast<float>(r.x) / pw, static_cast<float>(r.y) / ph,
                             static_cast<float>(r.x + r.width) / pw, static_cast<float>(r.y + r.height) / ph};
                quad.page = cached.slot.page;
                quad.color = style.hasColor ? style.color : settings.color;
                quad.font = run.font.font;
                quad.glyph = glyph.glyph;
                quad.syntheticBold = run.font.syntheticBold;
                quad.textIndex = glyph.cluster;
                layout.quads.push_back(quad);
            }
        }
    }
    return layout;
}

}  // namespace Engine::Text
