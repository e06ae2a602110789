/*
 * Picks one installed font family that has Hangul and makes it the application font, and switches
 * Qt's own locale and translated texts to Korean. useKoreanFont relies on koreanFontFamily;
 * useKoreanQtTexts stands apart from both.
 */
#include "ui/korean_ui.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vt {

QString koreanFontFamily() {
  // The search order is: the named families in the listed order, then the current application
  // family, then the first Korean family the database lists.
  const QStringList korean = QFontDatabase::families(QFontDatabase::Korean);
  for (const char* preferred :
       {"NanumBarunGothic", "NanumGothic", "NanumSquare", "Noto Sans CJK KR", "Noto Sans KR",
        "Source Han Sans K", "UnDotum"}) {
    const QString family = QString::fromLatin1(preferred);
    if (korean.contains(family)) return family;
  }
  const QString current = QApplication::font().family();
  if (korean.contains(current)) return current;
  return korean.isEmpty() ? QString() : korean.first();
}

void useKoreanFont() {
  const QString family = koreanFontFamily();
  if (family.isEmpty()) return;
  QFont font = QApplication::font();
  // The previous family stays second in the list, so glyphs the Korean family lacks can still come
  // from it.
  font.setFamilies({family, font.family()});
  QApplication::setFont(font);
}

void useKoreanQtTexts() {
  // Texts Qt writes from its own locale (file types, sizes) follow the program, not the session.
  QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
  // Parented to qApp so an installed translator lives as long as the application; it is deleted at
  // once when the catalogue does not load.
  auto* translator = new QTranslator(qApp);
  if (translator->load(QStringLiteral("qtbase_ko"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(translator);
  else
    delete translator;
}

}  // namespace vt
