#include "platform/qt/resting_memory.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace vt {
namespace {

const std::size_t kPage = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
// Far enough apart that the kernel's mapping of neighbouring pages on a fault (64 kB around the
// page touched) does not reach from one to the other.
constexpr std::size_t kPages = 64;
constexpr std::size_t kEarly = 0;
constexpr std::size_t kLate = 40;

// A file of kPages pages, page i filled with the byte i, mapped read-only.
struct MappedFile {
  explicit MappedFile(int protection = PROT_READ) {
    const std::string path = folder.filePath(QStringLiteral("pages")).toStdString();
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    std::vector<char> page(kPage);
    for (std::size_t i = 0; i < kPages; ++i) {
      std::memset(page.data(), static_cast<int>(i), kPage);
      EXPECT_EQ(write(fd, page.data(), kPage), static_cast<ssize_t>(kPage));
    }
    bytes = static_cast<char*>(mmap(nullptr, kPages * kPage, protection, MAP_PRIVATE, fd, 0));
    close(fd);
  }
  ~MappedFile() { munmap(bytes, kPages * kPage); }

  char read(std::size_t page) const {
    return *static_cast<volatile const char*>(bytes + page * kPage);
  }
  // Which of the file's pages are resident as the file's own, as the program's memory sees it.
  std::vector<bool> resident() const {
    for (const auto& mapping : readOnlyFileMappings(true))
      if (mapping.start == reinterpret_cast<std::uintptr_t>(bytes)) return mapping.resident;
    return {};
  }

  QTemporaryDir folder;
  char* bytes = nullptr;
};

TEST(RestingMemory, DropsTheFilePagesBroughtInSinceItRememberedAndKeepsTheRest) {
  MappedFile file;
  ASSERT_NE(file.bytes, MAP_FAILED);
  EXPECT_EQ(file.read(kEarly), static_cast<char>(kEarly));
  RestingMemory memory;
  memory.remember();
  const std::vector<bool> before = file.resident();
  ASSERT_EQ(before.size(), kPages) << "the mapping is not among the read-only file mappings";
  ASSERT_TRUE(before[kEarly]);
  ASSERT_FALSE(before[kLate]);

  EXPECT_EQ(file.read(kLate), static_cast<char>(kLate));
  ASSERT_TRUE(file.resident()[kLate]);
  EXPECT_GT(memory.dropFilePagesSinceRemembered(), 0u);

  const std::vector<bool> after = file.resident();
  EXPECT_FALSE(after[kLate]);
  for (std::size_t i = 0; i < kPages; ++i) EXPECT_TRUE(!before[i] || after[i]) << "page " << i;
  // A dropped page comes back from the file when it is read again.
  EXPECT_EQ(file.read(kLate), static_cast<char>(kLate));
}

// A page the program wrote to is its own copy, not the file's: dropping it would lose what was
// written, so it stays, even once the mapping is read-only again.
TEST(RestingMemory, NeverDropsAPageTheProgramWroteTo) {
  MappedFile file(PROT_READ | PROT_WRITE);
  ASSERT_NE(file.bytes, MAP_FAILED);
  RestingMemory memory;
  memory.remember();
  file.bytes[kLate * kPage] = 'w';
  ASSERT_EQ(mprotect(file.bytes, kPages * kPage, PROT_READ), 0);
  EXPECT_EQ(file.read(kEarly), static_cast<char>(kEarly));

  memory.dropFilePagesSinceRemembered();
  EXPECT_EQ(file.bytes[kLate * kPage], 'w');
  EXPECT_EQ(file.bytes[kLate * kPage + 1], static_cast<char>(kLate));
  EXPECT_FALSE(file.resident().empty());
}

// A file mapped since (not a library) may be unmapped by another thread at any moment, and its
// place taken by memory a drop would empty: it is left alone.
TEST(RestingMemory, LeavesAFileMappedSinceItRememberedAlone) {
  RestingMemory memory;
  memory.remember();
  MappedFile file;
  ASSERT_NE(file.bytes, MAP_FAILED);
  EXPECT_EQ(file.read(kLate), static_cast<char>(kLate));
  memory.dropFilePagesSinceRemembered();
  ASSERT_FALSE(file.resident().empty());
  EXPECT_TRUE(file.resident()[kLate]);
}

// The rest of a mapping's line that does not fit the reader's buffer (a long path) is not a line
// of its own: a path made to look like a mapping there is not taken for one.
TEST(RestingMemory, ALongPathIsNotReadAsAMapping) {
  MappedFile first;
  ASSERT_NE(first.bytes, MAP_FAILED);
  // Where paths start in this process's mapping lines.
  QFile maps(QStringLiteral("/proc/self/maps"));
  ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
  std::size_t pathColumn = 0;
  const std::string firstPath = first.folder.filePath(QStringLiteral("pages")).toStdString();
  for (const QByteArray& line : maps.readAll().split('\n'))
    if (line.endsWith(firstPath.c_str())) pathColumn = static_cast<std::size_t>(line.indexOf('/'));
  ASSERT_GT(pathColumn, 0u);

  // The reader takes 4095 characters of a line at a time.
  const std::string fake = "7f0000000000-7f0000001000 r--p 00000000 00:00 1 /fake";
  const std::size_t fakeAt = 4095 - pathColumn;
  std::string path = first.folder.path().toStdString() + "/";
  while (path.size() < fakeAt)
    path += (path.size() % 200 == 0 || path.size() + 1 == fakeAt) ? '/' : 'a';
  path += fake;
  ASSERT_EQ(path.find(fake), fakeAt);
  // Its folders, one by one (each name is short enough; the path as a whole is not).
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1))
    mkdir(path.substr(0, slash).c_str(), 0700);
  ASSERT_EQ(mkdir(path.c_str(), 0700), 0) << std::strerror(errno);
  path += "/file";
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0) << std::strerror(errno);
  ASSERT_EQ(write(fd, "x", 1), 1);
  void* mapped = mmap(nullptr, kPage, PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  ASSERT_NE(mapped, MAP_FAILED);

  for (const auto& mapping : readOnlyFileMappings(false))
    EXPECT_NE(mapping.start, std::uintptr_t{0x7f0000000000});
  munmap(mapped, kPage);
}

// The font files Qt opened to draw text are closed once the window that drew it is gone.
TEST(RestingMemory, LetsGoOfTheFontFilesTextWasDrawnWith) {
  if (!RestingMemory::releasesFontEngines())
    GTEST_SKIP() << "built without Qt's private headers: the font cache is kept";
  const auto fontFilesMapped = [] {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return -1;
    int count = 0;
    for (const QByteArray& line : maps.readAll().split('\n'))
      if (line.endsWith(".ttf") || line.endsWith(".otf") || line.endsWith(".ttc")) ++count;
    return count;
  };
  {
    QImage image(400, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(QApplication::font());
    painter.drawText(10, 40, QStringLiteral("설정 창을 닫았습니다 Settings"));
  }
  ASSERT_GT(fontFilesMapped(), 0) << "drawing text opened no font file";
  RestingMemory memory;
  memory.remember();
  memory.release();
  EXPECT_EQ(fontFilesMapped(), 0);
}

}  // namespace
}  // namespace vt
