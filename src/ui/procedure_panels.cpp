/*
 * Qt widgets for the two procedure panels of the settings window. ProcedurePanelWidget shows a
 * badge, an instruction, a dot row and a counter from each ProcedurePanel passed to show, and runs
 * the cancel callback from its button. TrainingPanelWidget shows the letter, instruction and
 * progress from a TrainingPanel and runs the clear and done callbacks from its two buttons. Both
 * copy values into their child widgets on each show; apart from the badge's text and mode, they
 * keep no state of their own.
 */
#include "ui/procedure_panels.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt/qt_panels.h"
#include "settings/letter_training.h"
#include "settings/settings_texts.h"

namespace vt {

using look::qs;

// The badge: a short text such as "2·3", or the picture a symbol name stands for.
class ProcedurePanelWidget::Badge : public QWidget {
 public:
  explicit Badge(QWidget* parent) : QWidget(parent) {
    setFixedWidth(44);
    setMinimumHeight(24);
  }
  // Stores the text and mode and schedules a repaint; the drawing happens in paintEvent.
  void set(std::string_view badge, bool isIcon) {
    text_ = qs(badge);
    isIcon_ = isIcon;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QColor colour = look::accent(palette());
    // A text badge is drawn centred in the accent colour at 18 px, demibold.
    if (!isIcon_) {
      painter.setFont(look::font(18, QFont::DemiBold));
      painter.setPen(colour);
      painter.drawText(rect(), Qt::AlignCenter, text_);
      return;
    }
    // The arrow is drawn in a 26 px square centred in the badge; at the fixed 44 px width that is
    // a 9 px horizontal offset.
    const double side = 26;
    painter.translate((width() - side) / 2, (height() - side) / 2);
    // Any symbol name other than the resize one draws the move arrow.
    drawArrowSymbol(painter, side,
                    text_ == qs(texts::kLearningResizeIcon) ? BadgePanel::Image::resize
                                                            : BadgePanel::Image::move,
                    colour);
  }

 private:
  QString text_;
  bool isIcon_ = false;
};

ProcedurePanelWidget::ProcedurePanelWidget(std::function<void()> cancel, QWidget* parent)
    : TintedPanel(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 12, 12, 12);
  row->setSpacing(12);
  badge_ = new Badge(this);
  auto* column = new QVBoxLayout;
  column->setSpacing(4);
  instruction_ = look::label({}, 13, QFont::Normal, Tone::primary, this);
  auto* progress = new QHBoxLayout;
  progress->setSpacing(4);
  dots_ = new look::Dots(this);
  counter_ = look::label({}, 11, QFont::Normal, Tone::secondary, this);
  progress->addWidget(dots_);
  progress->addWidget(counter_);
  progress->addStretch();
  column->addWidget(instruction_);
  column->addLayout(progress);
  cancel_ = look::borderlessButton(qs(texts::kCancel), 13, this);
  // The lambda holds its own copy of the callback, and with the panel as context the connection
  // ends when the panel is destroyed.
  QObject::connect(cancel_, &QAbstractButton::clicked, this, [cancel] { cancel(); });
  row->addWidget(badge_);
  row->addLayout(column);
  row->addStretch();
  row->addWidget(cancel_);
}

void ProcedurePanelWidget::show(const ProcedurePanel& panel) {
  badge_->set(panel.badge, panel.badgeIsIcon);
  instruction_->setText(qs(panel.instruction));
  // The dots fill up to collected out of target; for example 2 of 5 gives two accent dots followed
  // by three faint ones.
  dots_->set(panel.collected, panel.target);
  counter_->setText(qs(panel.counter()));
}

TrainingPanelWidget::TrainingPanelWidget(std::function<void()> clear, std::function<void()> done,
                                         QWidget* parent)
    : TintedPanel(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 12, 12, 12);
  row->setSpacing(12);
  letter_ = look::label({}, 22, QFont::DemiBold, Tone::accent, this);
  auto* column = new QVBoxLayout;
  column->setSpacing(2);
  instruction_ = look::label({}, 13, QFont::Normal, Tone::primary, this);
  progress_ = look::label({}, 11, QFont::Normal, Tone::secondary, this);
  column->addWidget(instruction_);
  column->addWidget(progress_);
  clear_ = look::borderlessButton(qs(texts::kTrainingClear), 13, this);
  auto* doneButton = new QPushButton(qs(texts::kTrainingDone), this);
  doneButton->setFont(look::font(13));
  // Drawn as the window's default button; the window gives it the Return key.
  doneButton->setDefault(true);
  done_ = doneButton;
  QObject::connect(clear_, &QAbstractButton::clicked, this, [clear] { clear(); });
  QObject::connect(done_, &QAbstractButton::clicked, this, [done] { done(); });
  row->addWidget(letter_);
  row->addLayout(column);
  row->addStretch();
  row->addWidget(clear_);
  row->addWidget(done_);
}

// Unlike the procedure panel, progress here is plain text with no dots.
void TrainingPanelWidget::show(const TrainingPanel& panel) {
  letter_->setText(qs(panel.letter));
  instruction_->setText(qs(panel.instruction));
  progress_->setText(qs(panel.progress));
}

}  // namespace vt
