// A plain Wayland client for the KWin tests: one window with the title given as the first
// argument, which prints every key it receives ("key <code> <text> <modifiers>") and every mouse
// button pressed on it ("press <button> <x> <y>", Qt's button number and the point in the window)
// on its standard output, and "enter" when the pointer comes over it.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <cstdio>

namespace {

class KeyWindow : public QWidget {
 protected:
  void keyPressEvent(QKeyEvent* event) override {
    std::printf("key %d %s %d\n", event->key(), event->text().toUtf8().constData(),
                static_cast<int>(event->modifiers()));
    std::fflush(stdout);
  }
  void enterEvent(QEnterEvent*) override {
    std::puts("enter");
    std::fflush(stdout);
  }
  void mousePressEvent(QMouseEvent* event) override {
    const QPoint at = event->position().toPoint();
    std::printf("press %d %d %d\n", static_cast<int>(event->button()), at.x(), at.y());
    std::fflush(stdout);
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  KeyWindow window;
  window.setWindowTitle(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("test"));
  window.resize(400, 300);
  window.show();
  std::printf("shown\n");
  std::fflush(stdout);
  return QApplication::exec();
}
