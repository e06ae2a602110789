#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <functional>

namespace vt {

// Acts on the modal window of type `Modal` once it is up: modal dialogs block in their own event
// loop, so the test's steps are queued before the call that opens one.
template <typename Modal>
void whenModalShows(std::function<void(Modal&)> act) {
  QTimer::singleShot(0, [act = std::move(act)] {
    auto* modal = qobject_cast<Modal*>(QApplication::activeModalWidget());
    ASSERT_NE(modal, nullptr);
    act(*modal);
  });
}

}  // namespace vt
