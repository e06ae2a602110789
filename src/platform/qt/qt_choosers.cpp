#include "platform/qt/qt_choosers.h"

#include <algorithm>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/linux/xdg_applications.h"
#include "platform/qt/file_icons.h"

namespace vt {
namespace {

QString qs(const std::string& text) {
  return QString::fromStdString(text);
}

// Modal to the whole program and placed over the window the user works in.
void makeModal(QDialog& dialog) {
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.setWindowTitle(QApplication::applicationDisplayName());
}

// The file dialog in which the confirm button takes a selected folder as well as a file.
class FileOrFolderDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;
  QString chosen;

  void accept() override {
    const QStringList selected = selectedFiles();
    if (selected.size() == 1 && QFileInfo(selected.front()).isDir()) {
      chosen = selected.front();
      QDialog::accept();
      return;
    }
    QFileDialog::accept();
    if (result() == QDialog::Accepted && !selected.isEmpty()) chosen = selectedFiles().value(0);
  }
};

std::optional<std::string> chooseApplication(const OpenPanel& panel) {
  QDialog dialog(QApplication::activeWindow());
  makeModal(dialog);
  dialog.resize(420, 480);
  auto* layout = new QVBoxLayout(&dialog);
  auto* filter = new QLineEdit(&dialog);
  filter->setClearButtonEnabled(true);
  auto* list = new QListWidget(&dialog);
  list->setIconSize(QSize(24, 24));
  // What a user can pick: applications shown in menus that can start, sorted by name.
  auto applications = XdgApplications(XdgFolders::fromEnvironment()).all();
  std::erase_if(applications, [](const InstalledApplication& app) {
    return app.entry.noDisplay || !XdgApplications::canStart(app);
  });
  std::sort(applications.begin(), applications.end(), [](const auto& a, const auto& b) {
    return QString::localeAwareCompare(qs(a.entry.name), qs(b.entry.name)) < 0;
  });
  for (const InstalledApplication& app : applications) {
    auto* item = new QListWidgetItem(iconForPath(qs(app.path)), qs(app.entry.name), list);
    item->setData(Qt::UserRole, qs(app.path));
    item->setToolTip(qs(app.id));
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, &dialog);
  QPushButton* confirm = buttons->addButton(qs(panel.prompt), QDialogButtonBox::AcceptRole);
  confirm->setDefault(true);
  confirm->setEnabled(false);
  layout->addWidget(filter);
  layout->addWidget(list);
  layout->addWidget(buttons);

  QObject::connect(filter, &QLineEdit::textChanged, list, [list](const QString& text) {
    for (int i = 0; i < list->count(); ++i)
      list->item(i)->setHidden(!list->item(i)->text().contains(text, Qt::CaseInsensitive));
  });
  QObject::connect(
      list, &QListWidget::currentItemChanged, confirm,
      [confirm](QListWidgetItem* current) { confirm->setEnabled(current != nullptr); });
  QObject::connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  filter->setFocus();

  if (dialog.exec() != QDialog::Accepted || !list->currentItem()) return std::nullopt;
  return list->currentItem()->data(Qt::UserRole).toString().toStdString();
}

}  // namespace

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
  if (panel.applicationsOnly) return chooseApplication(panel);
  const QString start = panel.startFolder && QFileInfo(qs(*panel.startFolder)).isDir()
                            ? qs(*panel.startFolder)
                            : QDir::homePath();
  FileOrFolderDialog dialog(QApplication::activeWindow(), QString(), start);
  makeModal(dialog);
  // Qt's own dialog: the desktop's native one cannot be asked to take both files and folders.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(panel.canChooseFiles ? QFileDialog::ExistingFile : QFileDialog::Directory);
  dialog.setLabelText(QFileDialog::Accept, qs(panel.prompt));
  if (dialog.exec() != QDialog::Accepted || dialog.chosen.isEmpty()) return std::nullopt;
  if (!panel.canChooseFolders && QFileInfo(dialog.chosen).isDir()) return std::nullopt;
  return dialog.chosen.toStdString();
}

}  // namespace vt
