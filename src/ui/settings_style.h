#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QWidget>
#include <string>
#include <string_view>

#include "settings/view_types.h"

// The look of the settings window: the colour roles and type sizes of the host toolkit, and
// the few small controls Qt draws differently from what the window asks for.
namespace vt::look {

inline QString qs(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A colour role under the widget's palette: text, the softer secondary and tertiary text, and
// the selection accent.
QColor tone(Tone tone, const QPalette& palette);
// The window text colour at an opacity (outlines, tracks, backgrounds).
QColor ink(const QPalette& palette, double opacity);
QColor accent(const QPalette& palette, double opacity = 1);

// The application font at a size in points (as pixels), with a weight.
QFont font(int size, QFont::Weight weight = QFont::Normal);

// A label with a size, a weight and a colour role.
QLabel* label(const QString& text, int size, QFont::Weight weight = QFont::Normal,
              Tone colour = Tone::primary, QWidget* parent = nullptr);
void setTone(QLabel& label, Tone colour);
void setToneText(QLabel& label, const ToneText& text);

// The small plus and minus icons of the action table's footer.
QIcon plusIcon();
QIcon minusIcon();

// A switch with its label before it: on to the right, in the accent colour.
class Switch : public QAbstractButton {
 public:
  explicit Switch(const QString& text, int textSize = 13, QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int textSize_;
};

// A row of dots, the first `filled` ones in the accent colour.
class Dots : public QWidget {
 public:
  explicit Dots(QWidget* parent = nullptr);
  void set(int filled, int count);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int filled_ = 0;
  int count_ = 0;
};

// A rounded panel tinted with the accent colour, holding a procedure's row.
class TintedPanel : public QWidget {
 public:
  explicit TintedPanel(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A push button drawn as text only, as the window's borderless buttons are.
QAbstractButton* borderlessButton(const QString& text, int size, QWidget* parent = nullptr);

}  // namespace vt::look
