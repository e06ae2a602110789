/*
 * Shows a blocking message box over the user's windows and returns the index of the button
 * pressed.
 */
#include "platform/qt/qt_dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace vt {

int QtDialogs::alert(const std::string& message, const std::string& informative,
                     const std::vector<std::string>& buttons) {
  QMessageBox box;
  box.setWindowTitle(QApplication::applicationDisplayName());
  box.setText(QString::fromStdString(message));
  if (!informative.empty()) box.setInformativeText(QString::fromStdString(informative));
  // The program has no window of its own in front; keep the alert above the user's windows.
  box.setWindowFlag(Qt::WindowStaysOnTopHint);

  std::vector<QPushButton*> added;
  // With no buttons given, a single button titled kDefaultButton is shown.
  const std::vector<std::string> titles =
      buttons.empty() ? std::vector<std::string>{kDefaultButton} : buttons;
  for (const std::string& title : titles)
    added.push_back(box.addButton(QString::fromStdString(title), QMessageBox::AcceptRole));
  // The first button is the default and the last the escape button: buttons {"Save", "Cancel"}
  // give 0 for Save and 1 for Escape.
  box.setDefaultButton(added.front());
  box.setEscapeButton(added.back());

  box.exec();
  for (std::size_t i = 0; i < added.size(); ++i)
    if (box.clickedButton() == added[i]) return static_cast<int>(i);
  // When no added button was clicked, the last index is returned, the same answer as the escape
  // button.
  return static_cast<int>(added.size()) - 1;
}

}  // namespace vt
