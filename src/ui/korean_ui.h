#pragma once

#include <QString>

namespace vt {

// Every text the user sees is Korean. The desktop's default font often has no Hangul, and a
// fallback chosen glyph by glyph mixes two typefaces in one word; this picks one family that
// has Hangul (Nanum first) for the whole program. Empty when no installed font has Hangul.
QString koreanFontFamily();
// Makes the application's font that family, keeping its size. Call after the application object
// exists.
void useKoreanFont();
// Loads Qt's own Korean texts (standard buttons, the file dialog) when they are installed.
void useKoreanQtTexts();

}  // namespace vt
