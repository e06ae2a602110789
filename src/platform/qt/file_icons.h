#pragma once

#include <QIcon>
#include <QString>

namespace vt {

// The icon the desktop shows for an item: for an application's desktop entry the icon it names
// (a theme icon or a picture file), for any other file or folder the icon of its type. Null
// when there is none.
QIcon iconForPath(const QString& path);

}  // namespace vt
