#include "x11_test_desktop.h"

#include <X11/extensions/Xfixes.h>

#include "platform/linux/x11_cursor.h"

namespace vt {
namespace {

TEST(X11CursorHiderTest, ShowsNeverOutnumberHidesAndDestructionRestores) {
  VT_OPEN_X11_OR_SKIP(connection);
  const std::uint64_t errorsBefore = connection->errorCount();
  {
    X11CursorHider cursor(*connection);
    ASSERT_TRUE(cursor.isAvailable());
    EXPECT_TRUE(cursor.hide());
    EXPECT_TRUE(cursor.hide());
    EXPECT_EQ(cursor.hiddenCount(), 2);
    EXPECT_TRUE(cursor.show());
    EXPECT_TRUE(cursor.show());
    EXPECT_FALSE(cursor.show());  // nothing left to show: nothing sent
    EXPECT_EQ(cursor.hiddenCount(), 0);
    EXPECT_EQ(connection->errorCount(), errorsBefore);
    EXPECT_TRUE(cursor.hide());
  }
  // The destructor showed the pointer again: the server, which counts hides per client,
  // refuses one more show.
  auto check = connection->check();
  XFixesShowCursor(connection->display(), connection->root());
  EXPECT_FALSE(check.ok());
  ASSERT_TRUE(connection->lastError());
  EXPECT_EQ(connection->lastError()->errorCode, BadMatch);
}

}  // namespace
}  // namespace vt
