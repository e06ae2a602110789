/*
 * Finds an item's icon: a .desktop file's own Icon value first, then Qt's icon for the file's
 * type.
 */
#include "platform/qt/file_icons.h"

#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>

#include "platform/linux/desktop_entry.h"

namespace vt {
namespace {

constexpr qint64 kLargestEntry = 1 << 20;

QIcon desktopEntryIcon(const QString& path) {
  QFile file(path);
  // Files over 1 MiB (1 << 20 bytes) are not parsed, so they get the type icon.
  if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestEntry) return {};
  const auto entry = DesktopEntry::parse(file.readAll().toStdString());
  if (!entry || entry->icon.empty()) return {};
  const QString icon = QString::fromStdString(entry->icon);
  // An absolute Icon value is used only when that picture file exists; any other value is looked
  // up as a theme icon name.
  if (icon.startsWith(QLatin1Char('/'))) return QFileInfo::exists(icon) ? QIcon(icon) : QIcon();
  return QIcon::fromTheme(icon);
}

}  // namespace

QIcon iconForPath(const QString& path) {
  const QFileInfo info(path);
  if (path.isEmpty() || !info.exists()) return {};
  if (info.suffix() == QLatin1String("desktop")) {
    const QIcon icon = desktopEntryIcon(path);
    // A null icon from the entry (unreadable file, no Icon key, missing picture) falls through to
    // the type icon.
    if (!icon.isNull()) return icon;
  }
  return QFileIconProvider().icon(info);
}

}  // namespace vt
