/*
 * Tests the Qt key monitors (translating Qt keys into the program's key codes and flags, and
 * passing key presses through monitors) and the Qt choosers (the text prompt, the application
 * chooser and the file chooser). Each chooser call opens a modal dialog that blocks in its own
 * event loop. So every test queues its steps with whenModalShows before making the call, and
 * checks what the call returns once the dialog closes.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>

#include "modal.h"
#include "platform/keyboard.h"
#include "platform/qt/qt_choosers.h"
#include "platform/qt/qt_key_monitors.h"

namespace vt {
namespace {

// Each modifier sets both its general flag and its left-hand flag. A modifier key pressed on its
// own, or a key Qt cannot name, yields no press at all.
TEST(QtKeyMonitors, QtKeysBecomeTheProgramsKeyCodesAndFlags) {
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    std::optional<KeyPress> press;
  };
  const std::vector<Case> cases = {
      {Qt::Key_Escape, {}, KeyPress{53, 0}},
      {Qt::Key_Backspace, {}, KeyPress{51, 0}},
      {Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier,
       KeyPress{40, EventFlags::control | EventFlags::leftControl | EventFlags::shift |
                        EventFlags::leftShift}},
      {Qt::Key_1, Qt::MetaModifier | Qt::AltModifier,
       KeyPress{18, EventFlags::command | EventFlags::leftCommand | EventFlags::option |
                        EventFlags::leftOption}},
      {Qt::Key_Shift, Qt::ShiftModifier, std::nullopt},
      {Qt::Key_Control, Qt::ControlModifier, std::nullopt},
      {Qt::Key_unknown, {}, std::nullopt},
  };
  // Qt's special keys lie at 0x01000000 and above, so printing in hex makes a failing case easy to
  // identify.
  for (const Case& c : cases)
    EXPECT_EQ(QtKeyMonitors::keyPressFromQt(c.key, c.modifiers), c.press) << std::hex << c.key;
}

// Monitors are asked newest first. The newer one swallows key 53 by returning true, so Escape
// reaches neither the older monitor nor the field. A, reported as key 0, passes through both
// monitors and types into the field.
TEST(QtKeyMonitors, TheNewestMonitorHearsFirstAndASwallowedKeyGoesNoFurther) {
  QtKeyMonitors monitors;
  QLineEdit field;
  field.show();
  // The field's window must be active and focused, or the clicks sent to its window handle never
  // reach the field.
  QApplication::setActiveWindow(&field);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&field));
  field.setFocus();
  std::vector<std::string> heard;
  const auto older = monitors.addLocalKeyDownMonitor([&](std::uint16_t key, std::uint64_t) {
    heard.push_back("older " + std::to_string(key));
    return false;
  });
  const auto newer = monitors.addLocalKeyDownMonitor([&](std::uint16_t key, std::uint64_t) {
    heard.push_back("newer " + std::to_string(key));
    return key == 53;
  });
  ASSERT_TRUE(older && newer);
  QTest::keyClick(field.windowHandle(), Qt::Key_Escape);
  QTest::keyClick(field.windowHandle(), Qt::Key_A);
  // Escape stops at the newer monitor. A goes newer then older and still reaches the field, which
  // therefore holds only "a".
  EXPECT_EQ(heard, (std::vector<std::string>{"newer 53", "newer 0", "older 0"}));
  EXPECT_EQ(field.text(), QStringLiteral("a"));

  // With both monitors removed, B reaches the field and no monitor, so the heard list stays at its
  // three entries.
  monitors.removeMonitor(*newer);
  monitors.removeMonitor(*older);
  QTest::keyClick(field.windowHandle(), Qt::Key_B);
  EXPECT_EQ(heard.size(), 3u);
  EXPECT_EQ(field.text(), QStringLiteral("ab"));
}

// Return confirms and hands back the typed text unchanged, including its spaces. Escape cancels
// and yields nullopt, even though text was typed.
TEST(QtChoosers, ThePromptAnswersWithTheTypedTextOnlyWhenConfirmed) {
  QtChoosers choosers;
  const TextPrompt prompt{"글자 추가", "그릴 글자를 입력하세요.", "예: a, 가, ✓", "추가", "취소"};
  whenModalShows<QDialog>([](QDialog& dialog) {
    auto* field = dialog.findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->placeholderText(), QStringLiteral("예: a, 가, ✓"));
    EXPECT_EQ(field->size(), QSize(200, 24));
    QTest::keyClicks(field, " a ");
    QTest::keyClick(field, Qt::Key_Return);
  });
  EXPECT_EQ(choosers.promptText(prompt), std::optional<std::string>(" a "));

  whenModalShows<QDialog>([](QDialog& dialog) {
    QTest::keyClicks(dialog.findChild<QLineEdit*>(), "b");
    QTest::keyClick(&dialog, Qt::Key_Escape);
  });
  EXPECT_EQ(choosers.promptText(prompt), std::nullopt);
}

// Three desktop entries are written into a temporary data folder, which becomes the only place
// searched for applications. The typed filter must match an entry by its Name, its Korean Name, a
// GenericName in another language, a Keyword or the file id, regardless of case.
TEST(QtChoosers, TheApplicationChooserFindsEveryNameAndChoosesWithTheKeyboard) {
  QTemporaryDir data;
  QDir().mkpath(data.filePath(QStringLiteral("applications")));
  const std::vector<std::pair<const char*, const char*>> entries = {
      {"org.example.Editor", "Name=Editor\nName[ko]=편집기\nGenericName=Text Editor\n"},
      {"org.example.Mail",
       "Name=Mail\nName[ko]=메일\nGenericName[de]=E-Mail-Programm\n"
       "Keywords=email;inbox;\n"},
      {"terminal", "Name=Console\n"},
  };
  for (const auto& [id, lines] : entries) {
    QFile entry(data.filePath(QStringLiteral("applications/%1.desktop").arg(id)));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write(QByteArray("[Desktop Entry]\nType=Application\nExec=true\n") + lines);
  }
  // XDG_DATA_HOME points at a folder that is never created, so the user's own entries stay out and
  // the list holds exactly three rows.
  qputenv("XDG_DATA_HOME", data.filePath(QStringLiteral("nothing")).toUtf8());
  qputenv("XDG_DATA_DIRS", data.path().toUtf8());
  const auto entryPath = [&](const char* id) {
    return data.filePath(QStringLiteral("applications/%1.desktop").arg(id)).toStdString();
  };

  QtChoosers choosers;
  OpenPanel panel;
  panel.applicationsOnly = true;
  panel.prompt = "선택";
  // What the user types, the keys pressed after it, and the entry chosen.
  struct Case {
    const char* typed;
    std::vector<Qt::Key> keys;
    std::optional<std::string> chosen;  // "second" for the second row the list shows
  };
  const std::vector<Case> cases = {
      {"mail", {Qt::Key_Return}, entryPath("org.example.Mail")},        // another language's name
      {"메일", {Qt::Key_Return}, entryPath("org.example.Mail")},        // the Korean name
      {"inbox", {Qt::Key_Return}, entryPath("org.example.Mail")},       // a keyword
      {"e-mail-pro", {Qt::Key_Return}, entryPath("org.example.Mail")},  // a GenericName
      {"text editor", {Qt::Key_Return}, entryPath("org.example.Editor")},
      {"TERMINAL", {Qt::Key_Return}, entryPath("terminal")},  // the id
      {"e", {Qt::Key_Down, Qt::Key_Return}, "second"},
      {"e", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Return}, "second"},
      {"nothing like it", {Qt::Key_Return, Qt::Key_Escape}, std::nullopt},
  };
  // For "second", the expected path is read at run time from the UserRole data of the second row
  // still visible. The order in which matches are listed is left to the chooser. Pressing Down,
  // Down, Up must land on that same row as a single Down. When nothing matches, Return chooses
  // nothing and the dialog closes only on Escape, giving nullopt.
  for (const Case& c : cases) {
    std::optional<std::string> expected = c.chosen;
    whenModalShows<QDialog>([&](QDialog& dialog) {
      auto* list = dialog.findChild<QListWidget*>();
      auto* field = dialog.findChild<QLineEdit*>();
      ASSERT_NE(list, nullptr);
      ASSERT_NE(field, nullptr);
      EXPECT_FALSE(field->placeholderText().isEmpty());
      ASSERT_EQ(list->count(), 3);
      field->setText(QString::fromUtf8(c.typed));
      if (expected == "second") {
        int shown = 0;
        for (int i = 0; i < list->count(); ++i)
          if (!list->item(i)->isHidden() && ++shown == 2)
            expected = list->item(i)->data(Qt::UserRole).toString().toStdString();
      }
      // Keys are clicked on the field, not on the list, as a user would press them while typing.
      for (Qt::Key key : c.keys) QTest::keyClick(field, key);
    });
    EXPECT_EQ(choosers.chooseItem(panel), expected) << c.typed;
  }
  // Unset after the cases so that later tests in the same process do not search the temporary
  // folder.
  qunsetenv("XDG_DATA_HOME");
  qunsetenv("XDG_DATA_DIRS");
}

// Opened with canChooseFolders, the chooser lists six.txt and the Projects folder. Cancelling
// gives nullopt, and selecting Projects and accepting returns that folder's path.
TEST(QtChoosers, TheFileChooserAlsoTakesAFolder) {
  QTemporaryDir home;
  QDir().mkpath(home.filePath(QStringLiteral("Projects")));
  QFile six(home.filePath(QStringLiteral("six.txt")));
  ASSERT_TRUE(six.open(QIODevice::WriteOnly));
  six.write("123456");
  six.close();
  QtChoosers choosers;
  OpenPanel panel;
  panel.startFolder = home.path().toStdString();
  panel.canChooseFolders = true;
  panel.prompt = "선택";
  whenModalShows<QDialog>([&](QDialog& dialog) {
    auto* files = qobject_cast<QFileDialog*>(&dialog);
    ASSERT_NE(files, nullptr);
    // The list speaks Korean only: no "Folder", no "6 bytes", no English month.
    auto* view = files->findChild<QTreeView*>();
    ASSERT_NE(view, nullptr);
    QAbstractItemModel* model = view->model();
    // The file system model fills in the background, so the test waits until both rows are
    // present.
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount(view->rootIndex()) == 2; }))
        << model->rowCount(view->rootIndex());
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
      // Column 0 holds the names, which are Latin. Starting at 1 checks only the size, type and
      // date columns.
      for (int column = 1; column < model->columnCount(view->rootIndex()); ++column) {
        const QString shown = model->index(row, column, view->rootIndex()).data().toString();
        EXPECT_FALSE(shown.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
            << qPrintable(shown);
      }
    }
    dialog.reject();
  });
  EXPECT_EQ(choosers.chooseItem(panel), std::nullopt);
  whenModalShows<QDialog>([&](QDialog& dialog) {
    auto* files = qobject_cast<QFileDialog*>(&dialog);
    ASSERT_NE(files, nullptr);
    files->selectFile(home.filePath(QStringLiteral("Projects")));
    QMetaObject::invokeMethod(files, "accept");
  });
  EXPECT_EQ(choosers.chooseItem(panel),
            std::optional<std::string>(home.filePath(QStringLiteral("Projects")).toStdString()));
}

}  // namespace
}  // namespace vt
