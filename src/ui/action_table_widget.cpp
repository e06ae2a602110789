/*
 * Builds the settings table of character actions: a header of column titles, a scrolling column of
 * ActionRowWidget rows, and a footer with add and delete buttons. Each row shows one action as an
 * enable box, a letter field, a kind menu, a value editor and a training button, and it passes
 * every user edit to the model behind view_. refresh() pulls the bindings and each row's RowLook
 * from that model. It rebuilds the row widgets only when the order of identifiers changes, and
 * then applies every look. User-only signals such as clicked, textEdited and activated are used
 * throughout, so the values refresh() writes are not sent back to the model.
 */
#include "ui/action_table_widget.h"

#include <QContextMenuEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "actions/config.h"
#include "actions/key_profile.h"
#include "platform/qt/file_icons.h"
#include "settings/settings_texts.h"
#include "settings/settings_view.h"
#include "ui/settings_style.h"

namespace vt {

using look::qs;

namespace {

// Cell widths shared by the header and the rows.
constexpr int kToggleWidth = 28;
// kKindColumn spans the kind menu and the gap after it, so the header's action title covers 112 +
// 8 = 120 points.
constexpr int kLetterWidth = 60;
constexpr int kKindWidth = 112;
constexpr int kKindGap = 8;
constexpr int kKindColumn = kKindWidth + kKindGap;
constexpr int kTrainingWidth = 64;

// Page indices of each row's value_ stack; the pages must be inserted in this order.
enum ValuePage { kButtonPage, kAddressPage, kDashPage };

// A button whose label gives way to its cell: a name too long for the cell ends in "…", with the
// whole of it in the tooltip, instead of widening the row past the table.
class ElidingButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

  // Keeps the whole label and elides it again at once for the current width.
  void setFullText(const QString& text) {
    full_ = text;
    fit();
  }
  // A width hint of 0 lets the row's stretch decide the width, so a long label never widens the
  // row.
  QSize sizeHint() const override { return {0, QPushButton::sizeHint().height()}; }
  QSize minimumSizeHint() const override { return {0, QPushButton::minimumSizeHint().height()}; }

 protected:
  // Each new width elides the full text again.
  void resizeEvent(QResizeEvent* event) override {
    QPushButton::resizeEvent(event);
    fit();
  }

 private:
  // The style sheet's padding and the style's own margin; the gap between icon and text.
  static constexpr int kPadding = 14;
  static constexpr int kIconGap = 6;

  // For example, at a width of 100 with a 16-point icon, room is 100 - 14 - 16 - 6 = 64 points. A
  // tooltip is shown only when text was cut.
  void fit() {
    int room = width() - kPadding;
    if (!icon().isNull()) room -= iconSize().width() + kIconGap;
    const QString shown = fontMetrics().elidedText(full_, Qt::ElideRight, std::max(room, 0));
    if (text() != shown) setText(shown);
    setToolTip(shown == full_ ? QString() : full_);
  }

  QString full_;
};

// The colour is written with its alpha, as #AARRGGBB, so translucent tones stay translucent.
QString buttonStyle(const QColor& colour) {
  return QStringLiteral(
             "QPushButton { text-align: left; border: none; padding: 2px 4px; color: %1; }")
      .arg(colour.name(QColor::HexArgb));
}

// A borderless text field drawn on the row's own background (and its selection colour).
void seeThrough(QLineEdit& field) {
  // A transparent base lets the row's selection fill show through the field.
  QPalette palette = field.palette();
  palette.setColor(QPalette::Base, Qt::transparent);
  field.setPalette(palette);
}

// A 1-point line filled with 12% ink, like the line each row paints under itself.
QFrame* divider(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFixedHeight(1);
  line->setAutoFillBackground(true);
  QPalette palette = line->palette();
  palette.setColor(QPalette::Window, look::ink(palette, 0.12));
  line->setPalette(palette);
  return line;
}

}  // namespace

// --- one row ---

ActionRowWidget::ActionRowWidget(SettingsView& view, const Uuid& id, QWidget* parent)
    : QWidget(parent), view_(view), id_(id) {
  setFont(look::font(13));
  auto* row = new QHBoxLayout(this);
  // The one spare point of the 6-point bottom margin is where paintEvent draws the divider.
  row->setContentsMargins(0, 5, 0, 6);  // and a 1-point divider under the row
  row->setSpacing(0);

  enabled_ = new QCheckBox(this);
  auto* toggleCell = new QWidget(this);
  toggleCell->setFixedWidth(kToggleWidth);
  auto* toggleLayout = new QHBoxLayout(toggleCell);
  toggleLayout->setContentsMargins(0, 0, 0, 0);
  toggleLayout->addWidget(enabled_, 0, Qt::AlignCenter);
  enabled_->setParent(toggleCell);
  // clicked is not emitted by setChecked, so refresh() does not send the value back to the model.
  connect(enabled_, &QCheckBox::clicked, this,
          [this](bool on) { view_.table().setRowEnabled(id_, on); });

  letter_ = new QLineEdit(this);
  letter_->setFrame(false);
  seeThrough(*letter_);
  letter_->setFixedWidth(kLetterWidth);
  letter_->setAlignment(Qt::AlignCenter);
  letter_->setFont(look::font(13, QFont::DemiBold));
  // Hover is turned on so that the event filter receives Enter and Leave for the training hover.
  letter_->setAttribute(Qt::WA_Hover);
  letter_->installEventFilter(this);
  // textEdited fires only on user edits, not on refresh()'s setText.
  connect(letter_, &QLineEdit::textEdited, this,
          [this](const QString& text) { view_.table().setRowLetter(id_, text.toStdString()); });
  connect(letter_, &QLineEdit::returnPressed, this, [this] { view_.table().commitRowLetter(); });

  kind_ = new QComboBox(this);
  kind_->setFixedWidth(kKindWidth);
  const auto& groups = actionKindGroups();
  // A separator goes between groups but not before the first. Each item carries its ActionKind as
  // an int.
  for (std::size_t g = 0; g < groups.size(); ++g) {
    if (g > 0) kind_->insertSeparator(kind_->count());
    for (ActionKind kind : groups[g])
      kind_->addItem(qs(view_.keys().title(kind)), static_cast<int>(kind));
  }
  // activated fires only on a user's choice; a separator has no data, so it is skipped.
  connect(kind_, &QComboBox::activated, this, [this](int index) {
    const QVariant kind = kind_->itemData(index);
    if (kind.isValid()) view_.table().setRowKind(id_, static_cast<ActionKind>(kind.toInt()));
  });

  value_ = new QStackedWidget(this);
  valueButton_ = new ElidingButton(value_);
  valueButton_->setFlat(true);
  valueButton_->setIconSize(QSize(16, 16));
  valueButton_->setCursor(Qt::PointingHandCursor);
  connect(valueButton_, &QPushButton::clicked, this, [this] { pressValue(); });
  address_ = new QLineEdit(value_);
  address_->setFrame(false);
  seeThrough(*address_);
  connect(address_, &QLineEdit::textEdited, this,
          [this](const QString& text) { view_.table().setRowValue(id_, text.toStdString()); });
  dash_ = look::label(qs(texts::kNoValue), 13, QFont::Normal, Tone::tertiary, value_);
  // Inserted in the order of ValuePage, so currentIndex matches its names.
  value_->insertWidget(kButtonPage, valueButton_);
  value_->insertWidget(kAddressPage, address_);
  value_->insertWidget(kDashPage, dash_);

  training_ = new QPushButton(this);
  training_->setFlat(true);
  training_->setFont(look::font(12));
  training_->setFixedWidth(kTrainingWidth);
  connect(training_, &QPushButton::clicked, this,
          [this] { view_.training().start(letter_->text().toStdString()); });

  row->addWidget(toggleCell);
  row->addWidget(letter_);
  row->addWidget(kind_);
  row->addSpacing(kKindGap);
  // The value cell takes the width left over after the fixed cells.
  row->addWidget(value_, 1);
  row->addWidget(training_);

  // opacity() and refresh() cast graphicsEffect() to this type, so the effect must remain
  // installed.
  setGraphicsEffect(new QGraphicsOpacityEffect(this));
}

double ActionRowWidget::opacity() const {
  return static_cast<QGraphicsOpacityEffect*>(graphicsEffect())->opacity();
}

// Writes the model's state into the widgets, setting values only where they differ. findData gives
// -1 for a kind with no item, which leaves the menu with no selection.
void ActionRowWidget::refresh(const CharAction& action, const RowLook& look) {
  enabled_->setChecked(action.enabled);
  // Only a real difference is written back, so typing keeps its cursor.
  if (letter_->text() != qs(action.letter)) letter_->setText(qs(action.letter));
  const int kindIndex = kind_->findData(static_cast<int>(action.kind));
  if (kind_->currentIndex() != kindIndex) kind_->setCurrentIndex(kindIndex);

  // Stored as an int, so pressValue acts on the editor shown by the last refresh.
  const int editor = static_cast<int>(look.editor);
  switch (look.editor) {
    case ValueEditor::appButton:
    case ValueEditor::fileButton:
    case ValueEditor::recorder:
      value_->setCurrentIndex(kButtonPage);
      valueButton_->setStyleSheet(buttonStyle(look::tone(look.label.tone, palette())));
      valueButton_->setIcon(look.iconPath ? iconForPath(qs(*look.iconPath)) : QIcon());
      // valueButton_ is always created as an ElidingButton in the constructor, so the cast holds.
      static_cast<ElidingButton*>(valueButton_)->setFullText(qs(look.label.text));
      break;
    case ValueEditor::addressField:
      value_->setCurrentIndex(kAddressPage);
      address_->setPlaceholderText(qs(look.label.text));
      if (address_->text() != qs(action.value)) address_->setText(qs(action.value));
      break;
    case ValueEditor::none:
      value_->setCurrentIndex(kDashPage);
      break;
  }
  editor_ = editor;
  training_->setText(qs(look.trainingTitle));

  static_cast<QGraphicsOpacityEffect*>(graphicsEffect())->setOpacity(look.opacity);
  // The row is repainted only when its selection changes.
  if (selected_ != look.selected) {
    selected_ = look.selected;
    update();
  }
}

// The button page serves three editors; the field and the dash never reach here through the
// button.
void ActionRowWidget::pressValue() {
  switch (static_cast<ValueEditor>(editor_)) {
    case ValueEditor::appButton:
      view_.table().pickApp(id_);
      break;
    case ValueEditor::fileButton:
      view_.table().pickFile(id_);
      break;
    case ValueEditor::recorder:
      view_.recording().press(id_);
      break;
    case ValueEditor::addressField:
    case ValueEditor::none:
      break;
  }
}

// The selection fill stops one point short of the bottom, which holds the divider.
void ActionRowWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (selected_) painter.fillRect(rect().adjusted(0, 0, 0, -1), look::accent(palette(), 0.14));
  painter.fillRect(QRect(0, height() - 1, width(), 1), look::ink(palette(), 0.12));
}

// The row is selected first, then the base class handles the press as usual.
void ActionRowWidget::mousePressEvent(QMouseEvent* event) {
  view_.table().selectRow(id_);
  QWidget::mousePressEvent(event);
}

// exec blocks until the menu closes and returns the chosen action, or null.
void ActionRowWidget::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QAction* remove = menu.addAction(qs(texts::kDeleteRowItem));
  if (menu.exec(event->globalPos()) == remove) view_.table().deleteRow(id_);
}

// Returning false lets the letter field handle every event itself as well.
bool ActionRowWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == letter_) {
    if (event->type() == QEvent::Enter) view_.training().hoverLetter(id_);
    if (event->type() == QEvent::Leave) view_.training().leaveLetter(id_);
  }
  return false;
}

// --- the table ---

ActionTableWidget::ActionTableWidget(SettingsView& view, QWidget* parent)
    : QWidget(parent), view_(view) {
  // The 1-point margin keeps the children inside the outline that paintEvent draws.
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(1, 1, 1, 1);  // inside the outline
  column->setSpacing(0);

  auto* header = new QWidget(this);
  header->setAutoFillBackground(true);
  QPalette headerColours = header->palette();
  headerColours.setColor(QPalette::Window, look::ink(headerColours, 0.05));
  header->setPalette(headerColours);
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(0, 7, 0, 7);
  headerRow->setSpacing(0);
  // A width of 0 makes the cell stretch, as the value column does in the rows.
  auto cell = [&](std::string_view text, int width, Qt::Alignment alignment) {
    QLabel* label = look::label(qs(text), 11, QFont::DemiBold, Tone::secondary, header);
    label->setAlignment(alignment | Qt::AlignVCenter);
    if (width > 0) label->setFixedWidth(width);
    headerRow->addWidget(label, width > 0 ? 0 : 1);
  };
  // An empty title stands over the enable boxes.
  cell({}, kToggleWidth, Qt::AlignCenter);
  cell(texts::kLetter, kLetterWidth, Qt::AlignHCenter);
  cell(texts::kColumnAction, kKindColumn, Qt::AlignLeft);
  cell(texts::kColumnValue, 0, Qt::AlignLeft);
  cell(texts::kColumnStrokes, kTrainingWidth, Qt::AlignHCenter);

  auto* scroll = rowsArea_ = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The header's cells stand over the rows' cells, not over the rows' scroll bar.
  headerRow->setContentsMargins(0, 7, scroll->verticalScrollBar()->sizeHint().width(), 7);
  rowsHolder_ = new QWidget(scroll);
  auto* rowsColumn = new QVBoxLayout(rowsHolder_);
  rowsColumn->setContentsMargins(0, 0, 0, 0);
  rowsColumn->setSpacing(0);
  // The trailing stretch keeps the rows at the top; rows are always inserted before it.
  rowsColumn->addStretch();
  scroll->setWidget(rowsHolder_);

  auto* footer = new QWidget(this);
  auto* footerRow = new QHBoxLayout(footer);
  footerRow->setContentsMargins(6, 6, 0, 6);
  footerRow->setSpacing(0);
  add_ = new QToolButton(footer);
  add_->setIcon(look::plusIcon());
  add_->setAutoRaise(true);
  // InstantPopup opens the menu on a plain click, and the style sheet hides the arrow.
  add_->setPopupMode(QToolButton::InstantPopup);
  add_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
  addMenu_ = new QMenu(add_);
  add_->setMenu(addMenu_);
  // The menu is rebuilt each time it opens, so it lists the current model's choices.
  connect(addMenu_, &QMenu::aboutToShow, this, [this] { fillAddMenu(); });
  delete_ = new QToolButton(footer);
  delete_->setIcon(look::minusIcon());
  delete_->setAutoRaise(true);
  delete_->setToolTip(qs(texts::kDeleteSelectedTip));
  delete_->setContentsMargins(6, 0, 6, 0);
  connect(delete_, &QToolButton::clicked, this, [this] { view_.table().deleteSelected(); });
  footerRow->addWidget(add_);
  footerRow->addSpacing(6);
  footerRow->addWidget(delete_);
  footerRow->addStretch();

  column->addWidget(header);
  column->addWidget(divider(this));
  column->addWidget(scroll, 1);
  column->addWidget(divider(this));
  column->addWidget(footer);
}

// Old actions are cleared first, so their connections go with them.
void ActionTableWidget::fillAddMenu() {
  addMenu_->clear();
  for (const AddMenuItem& item : view_.table().addMenu()) {
    switch (item.kind) {
      case AddMenuItem::Kind::custom:
        // After the menu has closed: the prompt is modal.
        connect(addMenu_->addAction(qs(item.title)), &QAction::triggered, this,
                [this] { QTimer::singleShot(0, this, [this] { view_.table().addCustom(); }); });
        break;
      case AddMenuItem::Kind::divider:
        addMenu_->addSeparator();
        break;
      case AddMenuItem::Kind::letter: {
        // The title is copied so the lambda keeps its own letter after addMenu()'s list is gone.
        const std::string letter = item.title;
        connect(addMenu_->addAction(qs(item.title)), &QAction::triggered, this,
                [this, letter] { view_.table().addRow(letter); });
        break;
      }
      case AddMenuItem::Kind::noneLeft:
        // A disabled entry, shown only to say there is nothing to add.
        addMenu_->addAction(qs(item.title))->setEnabled(false);
        break;
    }
  }
}

// Rows in display order. `at` throws if order_ names an identifier that rows_ lacks; refresh()
// keeps the two in step.
std::vector<ActionRowWidget*> ActionTableWidget::rows() const {
  std::vector<ActionRowWidget*> list;
  for (const Uuid& id : order_) list.push_back(rows_.at(id));
  return list;
}

// Null for an identifier with no row.
ActionRowWidget* ActionTableWidget::row(const Uuid& id) const {
  auto found = rows_.find(id);
  return found == rows_.end() ? nullptr : found->second;
}

void ActionTableWidget::refresh() {
  const auto& actions = view_.table().bindings();
  std::vector<Uuid> order;
  for (const CharAction& action : actions) order.push_back(action.id);
  // For example, going from A, B to B, C keeps B's widget, creates one for C and deletes A's.
  if (order != order_) {
    // Rows are kept by identifier, so a row being edited keeps its focus when others move.
    auto* column = static_cast<QVBoxLayout*>(rowsHolder_->layout());
    // Every row is taken out and then put back in the new order; no widget is recreated for this.
    for (auto& [id, widget] : rows_) column->removeWidget(widget);
    std::map<Uuid, ActionRowWidget*> kept;
    for (const Uuid& id : order) {
      auto found = rows_.find(id);
      ActionRowWidget* widget = found != rows_.end() ? found->second : nullptr;
      if (widget) rows_.erase(found);
      if (!widget) widget = new ActionRowWidget(view_, id, rowsHolder_);
      kept.emplace(id, widget);
      // count() - 1 places the row just before the trailing stretch.
      column->insertWidget(column->count() - 1, widget);
    }
    // Rows left in rows_ are no longer bound; deleteLater frees them once control returns to the
    // event loop.
    for (auto& [id, widget] : rows_) widget->deleteLater();
    rows_ = std::move(kept);
    order_ = std::move(order);
  }

  // When several rows carry a preview, the last one in order is shown.
  const StrokePreview* preview = nullptr;
  ActionRowWidget* previewRow = nullptr;
  std::vector<RowLook> looks;
  // The reserve means push_back never reallocates, so `preview` keeps pointing into `looks`.
  looks.reserve(actions.size());
  for (const CharAction& action : actions) {
    looks.push_back(view_.table().row(action));
    rows_.at(action.id)->refresh(action, looks.back());
    if (looks.back().preview) {
      preview = &*looks.back().preview;
      previewRow = rows_.at(action.id);
    }
  }
  delete_->setEnabled(view_.table().canDeleteSelected());
  // A preview is shown only beside a visible row; otherwise the popover is hidden.
  if (preview && previewRow->isVisible())
    popover_.showBeside(*previewRow->letterField(), *preview);
  else
    popover_.hide();
}

// Half-point insets place the 1-point pen on whole pixels, and the brush is left off so the rows
// show through.
void ActionTableWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(look::ink(palette(), 0.15), 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

// The popover is hidden along with the table, so it is not left showing on its own.
void ActionTableWidget::hideEvent(QHideEvent*) {
  popover_.hide();
}

}  // namespace vt
