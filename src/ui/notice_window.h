#pragma once

#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <string>

namespace vt {

// The program's own notice, for when the desktop has no notification service or it refused: a
// small frameless window near the status item (or the screen's top right corner when the item
// has no place) that never takes the focus and goes by itself after a few seconds, or at a click.
// A newer notice replaces the one shown.
class QtNoticeWindow : public QWidget {
 public:
  static constexpr int kShownMs = 8000;

  QtNoticeWindow();

  // Shows the notice; `near` is the status item's place on the screen, empty when unknown.
  void notify(const std::string& title, const std::string& body, const QRect& near = {});

  QString title() const { return title_->text(); }
  QString body() const { return body_->text(); }

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void place(const QRect& near);

  static constexpr int kWidth = 340;
  static constexpr int kMargin = 12;

  QLabel* title_;
  QLabel* body_;
  QTimer hideTimer_;
};

}  // namespace vt
