#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace vt {

// The program's icon: a hand drawing a stroke, in one ink colour on a transparent ground, so it
// can take the colour of whatever panel shows it. Dimmed, it is drawn at a third of its
// strength (the status item while drawing is switched off).
QPixmap appIconPixmap(int size, const QColor& ink, bool dimmed = false);
QIcon appIcon(const QColor& ink, bool dimmed = false);

}  // namespace vt
