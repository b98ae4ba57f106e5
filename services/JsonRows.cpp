#include "services/JsonRows.h"

#include <string>

namespace {

// Length of the well-formed UTF-8 sequence at text[i], or 0: no overlong forms, surrogates or values past
// U+10FFFF, as the JSON reader demands.
size_t SequenceLength(std::string_view text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char first = byte(i);
    if (first < 0x80) return 1;
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        if (first == 0xE0) low = 0xA0;
        if (first == 0xED) high = 0x9F;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        if (first == 0xF0) low = 0x90;
        if (first == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    return length;
}

// A noncharacter (U+FDD0..U+FDEF) the text does not hold: it never stands for text, so one is free.
std::string PickMarker(std::string_view text) {
    for (unsigned c = 0xFDD0; c <= 0xFDEF; ++c) {
        const std::string marker = {static_cast<char>(0xE0 | (c >> 12)),
                                    static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                                    static_cast<char>(0x80 | (c & 0x3F))};
        if (text.find(marker) == std::string_view::npos) return marker;
    }
    return {};
}

size_t CountOf(std::string_view marker, std::string_view piece) {
    size_t count = 0;
    for (size_t at = piece.find(marker); at != std::string_view::npos; at = piece.find(marker, at + 1))
        ++count;
    return count;
}

}  // namespace

nlohmann::json ReadJsonRows(std::string_view text, std::string_view rowsKey, std::vector<int>& badRowLines,
                            int& firstBadLine) {
    badRowLines.clear();
    firstBadLine = 0;
    // The line of every bad byte, in text order.
    std::vector<int> lines;
    int line = 1;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '\n') ++line;
        const size_t length = SequenceLength(text, i);
        if (length == 0) lines.push_back(line);
        i += length == 0 ? 1 : length;
    }
    const std::string marker = lines.empty() ? std::string() : PickMarker(text);
    if (!lines.empty()) firstBadLine = lines.front();
    if (!lines.empty() && marker.empty()) return nlohmann::json(nlohmann::json::value_t::discarded);

    // Each bad byte becomes the marker, so the reader accepts the text.
    std::string marked;
    if (!lines.empty()) {
        marked.reserve(text.size() + 2 * lines.size());
        for (size_t i = 0; i < text.size();) {
            const size_t length = SequenceLength(text, i);
            if (length == 0)
                marked += marker;
            else
                marked.append(text.substr(i, length));
            i += length == 0 ? 1 : length;
        }
    }

    // The reader reports keys and values in text order, so the markers met so far tell which bad byte a
    // row's first marker stands for. Depth 1 is a member of the top object, 2 a row of its array.
    using Event = nlohmann::json::parse_event_t;
    std::vector<long> rowFirstBad;  // index into `lines`, or -1
    size_t seen = 0;
    bool inRows = false;
    auto callback = [&](int depth, Event event, nlohmann::json& parsed) {
        if (event == Event::key && depth == 1) {
            inRows = parsed.is_string() && parsed.get_ref<const std::string&>() == rowsKey;
            if (inRows) rowFirstBad.clear();  // of two such members the reader keeps the last
        }
        if (inRows && depth == 2 &&
            (event == Event::object_start || event == Event::array_start || event == Event::value))
            rowFirstBad.push_back(-1);
        if ((event == Event::key || event == Event::value) && parsed.is_string() && !marker.empty()) {
            const size_t count = CountOf(marker, parsed.get_ref<const std::string&>());
            if (count > 0 && inRows && depth >= 2 && !rowFirstBad.empty() && rowFirstBad.back() < 0)
                rowFirstBad.back() = static_cast<long>(seen);
            seen += count;
        }
        return true;
    };
    nlohmann::json doc =
        nlohmann::json::parse(lines.empty() ? text : std::string_view(marked), callback, false);
    for (long first : rowFirstBad)
        badRowLines.push_back(first < 0 || static_cast<size_t>(first) >= lines.size() ? 0 : lines[first]);
    return doc;
}
