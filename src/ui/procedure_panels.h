#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <functional>

#include "settings/view_types.h"
#include "ui/settings_style.h"

namespace vt {

struct TrainingPanel;

// The panel of a running calibration or window-gesture learning: a badge (text, or a move or
// resize arrow), the instruction, one dot per sample of the step with its counter, and "취소".
class ProcedurePanelWidget : public look::TintedPanel {
 public:
  explicit ProcedurePanelWidget(std::function<void()> cancel, QWidget* parent = nullptr);
  void show(const ProcedurePanel& panel);

  QAbstractButton* cancelButton() { return cancel_; }
  const QLabel& instruction() const { return *instruction_; }
  const QLabel& counter() const { return *counter_; }

 private:
  class Badge;
  Badge* badge_;
  QLabel* instruction_;
  look::Dots* dots_;
  QLabel* counter_;
  QAbstractButton* cancel_;
};

// The training panel: the letter, what to do and how many strokes there are, "지우기" and
// "완료".
class TrainingPanelWidget : public look::TintedPanel {
 public:
  TrainingPanelWidget(std::function<void()> clear, std::function<void()> done,
                      QWidget* parent = nullptr);
  void show(const TrainingPanel& panel);

  QAbstractButton* clearButton() { return clear_; }
  QAbstractButton* doneButton() { return done_; }
  const QLabel& progress() const { return *progress_; }

 private:
  QLabel* letter_;
  QLabel* instruction_;
  QLabel* progress_;
  QAbstractButton* clear_;
  QAbstractButton* done_;
};

}  // namespace vt
