#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QWidget>
#include <map>
#include <memory>
#include <vector>

#include "actions/char_action.h"
#include "ui/stroke_preview_widget.h"

namespace vt {

class SettingsView;
struct RowLook;

// One binding of the action table: on/off, letter, kind, the kind's value and the training
// button. Everything it draws comes from the binding and the view's look of it; every edit goes
// to the view.
class ActionRowWidget : public QWidget {
 public:
  ActionRowWidget(SettingsView& view, const Uuid& id, QWidget* parent = nullptr);
  void refresh(const CharAction& action, const RowLook& look);

  const Uuid& id() const { return id_; }
  bool isSelected() const { return selected_; }
  double opacity() const;
  QCheckBox* enabledBox() { return enabled_; }
  QLineEdit* letterField() { return letter_; }
  QComboBox* kindPicker() { return kind_; }
  // The value cell's button (application, file or shortcut), its address field, or its dash;
  // the one shown now is the current widget of `valueCell`.
  QStackedWidget* valueCell() { return value_; }
  QPushButton* valueButton() { return valueButton_; }
  QLineEdit* addressField() { return address_; }
  QPushButton* trainingButton() { return training_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void pressValue();

  SettingsView& view_;
  Uuid id_;
  bool selected_ = false;
  int editor_ = -1;  // the ValueEditor shown
  QCheckBox* enabled_;
  QLineEdit* letter_;
  QComboBox* kind_;
  QStackedWidget* value_;
  QPushButton* valueButton_;
  QLineEdit* address_;
  QWidget* dash_;
  QPushButton* training_;
};

// The action table: a header, the scrolling rows, and a footer with the add menu and the
// delete button. The letter preview popover opens beside the letter the pointer rests on.
class ActionTableWidget : public QWidget {
 public:
  explicit ActionTableWidget(SettingsView& view, QWidget* parent = nullptr);
  void refresh();

  std::vector<ActionRowWidget*> rows() const;
  ActionRowWidget* row(const Uuid& id) const;
  // The rows' scrolling area: it scrolls up and down only, every row fits its width.
  QScrollArea* rowsArea() { return rowsArea_; }
  QToolButton* addButton() { return add_; }
  QMenu* addMenu() { return addMenu_; }
  QToolButton* deleteButton() { return delete_; }
  PreviewPopover& popover() { return popover_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void fillAddMenu();

  SettingsView& view_;
  QScrollArea* rowsArea_;
  QWidget* rowsHolder_;
  std::map<Uuid, ActionRowWidget*> rows_;
  std::vector<Uuid> order_;
  QToolButton* add_;
  QMenu* addMenu_;
  QToolButton* delete_;
  PreviewPopover popover_;
};

}  // namespace vt
