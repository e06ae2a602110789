#pragma once

#include <QElapsedTimer>
#include <QLabel>
#include <QPainterPath>
#include <QTimer>
#include <QWidget>
#include <optional>

#include "settings/stroke_preview.h"

namespace vt {

// The animated drawing of a letter's stroke, redrawn every display frame while shown.
class StrokePreviewWidget : public QWidget {
 public:
  explicit StrokePreviewWidget(QWidget* parent = nullptr);
  void setPreview(const StrokePreview& preview);
  const StrokePreview& preview() const { return preview_; }
  // Draws the frame at `seconds` instead of the running clock (for pictures and tests).
  void freezeAt(double seconds);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  StrokePreview preview_;
  QTimer frames_;
  QElapsedTimer clock_;
  std::optional<double> frozen_;
};

// The popover beside a letter field: the preview and its caption, with an arrow pointing at the
// field. It never takes focus.
class PreviewPopover : public QWidget {
 public:
  PreviewPopover();
  // Shows `preview` next to the right edge of `anchor`.
  void showBeside(QWidget& anchor, const StrokePreview& preview);
  StrokePreviewWidget& drawing() { return *drawing_; }
  const QLabel& caption() const { return *caption_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // The rounded box with its arrow.
  QPainterPath shape() const;

  StrokePreviewWidget* drawing_;
  QLabel* caption_;
};

}  // namespace vt
