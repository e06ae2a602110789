// The program's stroke overlay as a Wayland client of the KWin tests: the real Qt panel, driven
// by lines on standard input, "show <x> <y> <side>" (the frame in toolkit space, y up from the
// primary screen's bottom) and "hide"; it prints "shown" or "hidden" once it did so.
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "platform/qt/qt_panels.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  vt::QtStrokePanel panel;
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    std::string line;
    if (!std::getline(std::cin, line)) {
      QApplication::quit();
      return;
    }
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command == "show") {
      double x = 0, y = 0, side = 0;
      words >> x >> y >> side;
      vt::StrokePanelLayout layout;
      layout.side = side;
      layout.box = {{0, 0}, {side, side}};
      layout.boxCornerRadius = 12;
      // A colour no window of the tests has, for the screenshots.
      layout.boxBackground = {vt::PanelColour::Role::fixed, 0.1, 0.6, 0.9, 1};
      layout.line = {vt::PanelColour::Role::fixed, 0, 0, 0, 1};
      layout.lineWidth = 4;
      panel.layout(layout);
      panel.setFrame({{x, y}, {side, side}});
      panel.setStrokePath({{vt::PathElement::Kind::moveTo, {20, 20}, {}},
                           {vt::PathElement::Kind::lineTo, {side - 20, side - 20}, {}}});
      panel.orderFrontRegardless();
      std::puts("shown");
    } else if (command == "hide") {
      panel.orderOut();
      std::puts("hidden");
    }
    std::fflush(stdout);
  });
  return QApplication::exec();
}
