#include "platform/qt/resting_memory.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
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
