/*
 * Holds one-line sentences in several languages, each with its language code, which the shaping
 * and layout tests loop over to check that fonts and scripts are covered.
 */
#pragma once
// Sample strings shared by the text tests.
#include <string_view>

namespace Engine::Text::Samples {

struct Sample {
    const char* language;
    std::string_view text;
};

// Keep line breaks out of these texts: the shaping test expects one paragraph from each and the
// layout test one line. The characters must also be covered by the default fallback fonts.
inline constexpr Sample kSentences[] = {
    {"en", "The quick brown fox jumps over the lazy dog."},
    {"ru", "Съешь же ещё этих мягких французских булок, да выпей чаю."},
    {"fr", "Portez ce vieux whisky au juge blond qui fume : à, ç, é, è, ê, ë, î, ï, ô, û, ù, ÿ, œ."},
    {"de", "Falsches Üben von Xylophonmusik quält jeden größeren Zwerg."},
    {"es", "El pingüino Wenceslao hizo kilómetros bajo exhaustiva lluvia y frío. ¿Listo? ¡Sí!"},
    {"ar", "نصٌّ حكيمٌ لهُ سِرٌّ قاطعٌ وذُو شأنٍ عظيمٍ مكتوبٌ على ثوبٍ أخضرَ ومُغلفٌ بجلدٍ أزرق."},
    {"pt", "Luís argüia à Júlia que «brações, fé, chá, óxido, pôr, zângão» eram palavras do português."},
    {"id", "Muharjo seorang xenofobia universal yang takut pada warga jazirah, contohnya Qatar."},
    {"tr", "Pijamalı hasta yağız şoföre çabucak güvendi. İstanbul'da ılık bir gün."},
    {"zh", "关卡3"},
    {"zh", "加载中 "},
};

}  // namespace Engine::Text::Samples
