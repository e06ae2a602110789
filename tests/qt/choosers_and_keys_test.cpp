#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "modal.h"
#include "platform/keyboard.h"
#include "platform/qt/qt_choosers.h"
#include "platform/qt/qt_key_monitors.h"

namespace vt {
namespace {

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
  for (const Case& c : cases)
    EXPECT_EQ(QtKeyMonitors::keyPressFromQt(c.key, c.modifiers), c.press) << std::hex << c.key;
}

TEST(QtKeyMonitors, TheNewestMonitorHearsFirstAndASwallowedKeyGoesNoFurther) {
  QtKeyMonitors monitors;
  QLineEdit field;
  field.show();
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
  EXPECT_EQ(heard, (std::vector<std::string>{"newer 53", "newer 0", "older 0"}));
  EXPECT_EQ(field.text(), QStringLiteral("a"));

  monitors.removeMonitor(*newer);
  monitors.removeMonitor(*older);
  QTest::keyClick(field.windowHandle(), Qt::Key_B);
  EXPECT_EQ(heard.size(), 3u);
  EXPECT_EQ(field.text(), QStringLiteral("ab"));
}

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

TEST(QtChoosers, ChoosingAnApplicationAnswersWithItsDesktopEntry) {
  QTemporaryDir data;
  QDir().mkpath(data.filePath(QStringLiteral("applications")));
  for (const char* name : {"Editor", "Terminal"}) {
    QFile entry(data.filePath(QStringLiteral("applications/%1.desktop").arg(name)));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write(QByteArray("[Desktop Entry]\nType=Application\nExec=true\nName=") + name + "\n");
  }
  qputenv("XDG_DATA_HOME", data.filePath(QStringLiteral("nothing")).toUtf8());
  qputenv("XDG_DATA_DIRS", data.path().toUtf8());

  QtChoosers choosers;
  OpenPanel panel;
  panel.applicationsOnly = true;
  panel.prompt = "선택";
  whenModalShows<QDialog>([](QDialog& dialog) {
    auto* list = dialog.findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    QTest::keyClicks(dialog.findChild<QLineEdit*>(), "term");
    EXPECT_TRUE(list->item(0)->isHidden());
    list->setCurrentRow(1);
    QTest::keyClick(&dialog, Qt::Key_Return);
  });
  EXPECT_EQ(choosers.chooseItem(panel),
            std::optional<std::string>(
                data.filePath(QStringLiteral("applications/Terminal.desktop")).toStdString()));
  qunsetenv("XDG_DATA_HOME");
  qunsetenv("XDG_DATA_DIRS");
}

TEST(QtChoosers, TheFileChooserAlsoTakesAFolder) {
  QTemporaryDir home;
  QDir().mkpath(home.filePath(QStringLiteral("Projects")));
  QtChoosers choosers;
  OpenPanel panel;
  panel.startFolder = home.path().toStdString();
  panel.canChooseFolders = true;
  panel.prompt = "선택";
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
