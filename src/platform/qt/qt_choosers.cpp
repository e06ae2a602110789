/*
 * Builds the modal dialogs behind QtChoosers: a text prompt, an application picker and a
 * file-or-folder picker. The application picker reads the installed desktop entries, keeps those
 * shown in menus that can start, sorts them by name, and stores each entry's path and lowercase
 * search text on its row; typing hides rows whose text lacks it and keeps a shown row current, so
 * Return and the confirm button act on it. The file picker is Qt's own dialog, with a proxy that
 * writes the size, type and date columns in Korean and a subclass whose accept also takes a
 * selected folder.
 */
#include "platform/qt/qt_choosers.h"

#include <algorithm>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/linux/desktop_entry.h"
#include "platform/linux/xdg_applications.h"
#include "platform/qt/file_icons.h"

namespace vt {
namespace {

QString qs(const std::string& text) {
  return QString::fromStdString(text);
}

constexpr const char* kChooseAppPrompt = "열 앱을 고르세요.";
constexpr const char* kSearchPlaceholder = "이름, 종류 또는 키워드로 찾기";
// Each row keeps its search text under this role, beside the entry's path under Qt::UserRole.
constexpr int kSearchRole = Qt::UserRole + 1;
// Desktop entries are small; a larger file is read only this far.
constexpr qint64 kLargestEntryBytes = 256 * 1024;

// Modal to the whole program and placed over the window the user works in.
void makeModal(QDialog& dialog) {
  // ApplicationModal blocks input to every window of the program while the dialog runs.
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.setWindowTitle(QApplication::applicationDisplayName());
}

// The file list's columns as Korean as the rest of the program: the file system model writes
// sizes and dates in the system's locale (English where the session is) and calls a folder
// "Folder" even with Qt's Korean texts loaded.
class KoreanFileColumns : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
    // Only the display text of valid rows from a QFileSystemModel is rewritten; other roles and
    // other sources pass through unchanged.
    if (role != Qt::DisplayRole || !files || !index.isValid())
      return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
    switch (index.column()) {
      case kSizeColumn:
        // Folders show no size; a file's byte count is formatted in the Korean locale.
        if (files->isDir(source)) return QString();
        return korean.formattedDataSize(files->size(source));
      case kTypeColumn:
        if (files->isDir(source)) return QStringLiteral("폴더");
        // Files keep the type text the source model gives.
        break;
      case kDateColumn:
        return korean.toString(files->lastModified(source), QLocale::ShortFormat);
      default:
        break;
    }
    return QIdentityProxyModel::data(index, role);
  }

 private:
  // Column numbers follow QFileSystemModel's order: name, size, type, date modified.
  static constexpr int kSizeColumn = 1;
  static constexpr int kTypeColumn = 2;
  static constexpr int kDateColumn = 3;
};

// The file dialog in which the confirm button takes a selected folder as well as a file.
class FileOrFolderDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;
  QString chosen;

  void accept() override {
    const QStringList selected = selectedFiles();
    // With exactly one folder selected, QFileDialog::accept is skipped and the dialog closes with
    // that folder.
    if (selected.size() == 1 && QFileInfo(selected.front()).isDir()) {
      chosen = selected.front();
      QDialog::accept();
      return;
    }
    QFileDialog::accept();
    // QFileDialog::accept may leave the dialog open, so the path is taken only once the result is
    // Accepted.
    if (result() == QDialog::Accepted && !selected.isEmpty()) chosen = selectedFiles().value(0);
  }
};

// Everything a user may type to find an application: its id and every language's Name,
// GenericName and Keywords, in lower case.
QString searchTextOf(const InstalledApplication& app) {
  QStringList terms{qs(app.id)};
  QFile file(qs(app.path));
  if (file.open(QIODevice::ReadOnly)) {
    // Only the first kLargestEntryBytes are read; an unreadable file leaves the id as the only
    // term.
    const auto groups = parseKeyFile(file.read(kLargestEntryBytes).toStdString());
    if (auto found = groups.find("Desktop Entry"); found != groups.end()) {
      for (const auto& [key, value] : found->second.entries) {
        // Localized keys are cut at '[', so every language's variant counts: "Keywords[de]" gives
        // "Keywords", "Name" stays "Name".
        const std::string_view name = std::string_view(key).substr(0, key.find('['));
        if (name == "Name" || name == "GenericName" || name == "Keywords")
          terms << qs(unescapeString(value));
      }
    }
  }
  // Joined by newlines, a search text without a newline can only match inside one term.
  return terms.join(QLatin1Char('\n')).toLower();
}

// Up and Down in the search field move through the list; Return chooses.
class ListKeys : public QObject {
 public:
  ListKeys(QListWidget& list, QDialog& dialog) : QObject(&dialog), list_(list), dialog_(dialog) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      // Returning true keeps the key from reaching the search field.
      step(key == Qt::Key_Down ? 1 : -1);
      return true;
    }
    // Return accepts only when a shown row is current; otherwise the key goes on to the field.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && list_.currentItem() &&
        !list_.currentItem()->isHidden()) {
      dialog_.accept();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

  // Makes the next shown row in `direction` current (the first one when none is).
  void step(int direction) {
    int row = list_.currentRow();
    // With no current row, or a hidden one, the search starts just outside the list: at -1 going
    // down, at count() going up, so the first or last shown row is found.
    if (row < 0 || list_.item(row)->isHidden()) {
      row = direction > 0 ? -1 : list_.count();
    }
    // Stops at the list's ends without wrapping; when no shown row lies that way, the current row
    // stays.
    for (int at = row + direction; at >= 0 && at < list_.count(); at += direction) {
      if (!list_.item(at)->isHidden()) {
        list_.setCurrentRow(at);
        return;
      }
    }
  }

 private:
  QListWidget& list_;
  QDialog& dialog_;
};

// Returns the chosen entry's path, or nothing when the dialog is cancelled or no shown row is
// current.
std::optional<std::string> chooseApplication(const OpenPanel& panel) {
  QDialog dialog(QApplication::activeWindow());
  makeModal(dialog);
  dialog.resize(420, 480);
  auto* layout = new QVBoxLayout(&dialog);
  auto* prompt = new QLabel(QString::fromUtf8(kChooseAppPrompt), &dialog);
  auto* filter = new QLineEdit(&dialog);
  filter->setClearButtonEnabled(true);
  filter->setPlaceholderText(QString::fromUtf8(kSearchPlaceholder));
  auto* list = new QListWidget(&dialog);
  list->setIconSize(QSize(24, 24));
  // What a user can pick: applications shown in menus that can start, sorted by name.
  auto applications = XdgApplications(XdgFolders::fromEnvironment()).all();
  std::erase_if(applications, [](const InstalledApplication& app) {
    return app.entry.noDisplay || !XdgApplications::canStart(app);
  });
  std::sort(applications.begin(), applications.end(), [](const auto& a, const auto& b) {
    // localeAwareCompare orders names the way the user's locale sorts them rather than by code
    // point.
    return QString::localeAwareCompare(qs(a.entry.name), qs(b.entry.name)) < 0;
  });
  for (const InstalledApplication& app : applications) {
    auto* item = new QListWidgetItem(iconForPath(qs(app.path)), qs(app.entry.name), list);
    item->setData(Qt::UserRole, qs(app.path));
    // The search text is built once per application when the list is filled, reading its entry
    // file again.
    item->setData(kSearchRole, searchTextOf(app));
    item->setToolTip(qs(app.id));
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, &dialog);
  QPushButton* confirm = buttons->addButton(qs(panel.prompt), QDialogButtonBox::AcceptRole);
  confirm->setDefault(true);
  // Starts disabled; currentItemChanged enables it only for a shown current row.
  confirm->setEnabled(false);
  layout->addWidget(prompt);
  layout->addWidget(filter);
  layout->addWidget(list);
  layout->addWidget(buttons);

  // The filter object is a child of the dialog and lives as long as it.
  auto* keys = new ListKeys(*list, dialog);
  filter->installEventFilter(keys);
  QObject::connect(filter, &QLineEdit::textChanged, list, [list, keys](const QString& text) {
    const QString wanted = text.trimmed().toLower();
    // An empty filter is contained in every search text, so all rows show again.
    for (int i = 0; i < list->count(); ++i)
      list->item(i)->setHidden(!list->item(i)->data(kSearchRole).toString().contains(wanted));
    // The best match stays chosen, so Return takes it.
    if (!list->currentItem() || list->currentItem()->isHidden()) {
      // Clearing the current row makes step(1) pick the first shown row.
      list->setCurrentRow(-1);
      keys->step(1);
    }
  });
  QObject::connect(list, &QListWidget::currentItemChanged, confirm,
                   [confirm](QListWidgetItem* current) {
                     confirm->setEnabled(current != nullptr && !current->isHidden());
                   });
  // Activating a row, as by double-click, accepts the dialog at once.
  QObject::connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  filter->setFocus();

  // Acceptance alone is not enough: a current row must exist and be shown, since the filter can
  // hide it.
  if (dialog.exec() != QDialog::Accepted || !list->currentItem() || list->currentItem()->isHidden())
    return std::nullopt;
  return list->currentItem()->data(Qt::UserRole).toString().toStdString();
}

}  // namespace

// Returns the field's text, possibly empty, on confirm, and nothing on cancel or close.
std::optional<std::string> QtChoosers::promptText(const TextPrompt& prompt) {
  QDialog dialog(QApplication::activeWindow());
  makeModal(dialog);
  auto* layout = new QVBoxLayout(&dialog);
  auto* title = new QLabel(qs(prompt.title), &dialog);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  auto* message = new QLabel(qs(prompt.message), &dialog);
  message->setWordWrap(true);
  auto* field = new QLineEdit(&dialog);
  field->setPlaceholderText(qs(prompt.placeholder));
  // The field's width and height come from the prompt, converted to int.
  field->setFixedSize(static_cast<int>(prompt.fieldWidth), static_cast<int>(prompt.fieldHeight));
  auto* buttons = new QDialogButtonBox(&dialog);
  QPushButton* confirm = buttons->addButton(qs(prompt.confirm), QDialogButtonBox::AcceptRole);
  buttons->addButton(qs(prompt.cancel), QDialogButtonBox::RejectRole);
  confirm->setDefault(true);
  layout->addWidget(title);
  layout->addWidget(message);
  layout->addWidget(field);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  field->setFocus();

  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return field->text().toStdString();
}

std::optional<std::string> QtChoosers::chooseItem(const OpenPanel& panel) {
  // A panel for applications only uses the application list instead of the file dialog.
  if (panel.applicationsOnly) return chooseApplication(panel);
  // A start folder that is absent or not an existing folder falls back to the home folder.
  const QString start = panel.startFolder && QFileInfo(qs(*panel.startFolder)).isDir()
                            ? qs(*panel.startFolder)
                            : QDir::homePath();
  FileOrFolderDialog dialog(QApplication::activeWindow(), QString(), start);
  makeModal(dialog);
  // Qt's own dialog: the desktop's native one cannot be asked to take both files and folders.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // Without canChooseFiles only folders can be picked; with it, a selected folder still passes
  // accept and is refused afterwards when canChooseFolders is false.
  dialog.setFileMode(panel.canChooseFiles ? QFileDialog::ExistingFile : QFileDialog::Directory);
  dialog.setLabelText(QFileDialog::Accept, qs(panel.prompt));
  // The dialog is the proxy's parent, so the proxy lives as long as it.
  dialog.setProxyModel(new KoreanFileColumns(&dialog));
  if (dialog.exec() != QDialog::Accepted || dialog.chosen.isEmpty()) return std::nullopt;
  if (!panel.canChooseFolders && QFileInfo(dialog.chosen).isDir()) return std::nullopt;
  return dialog.chosen.toStdString();
}

}  // namespace vt
