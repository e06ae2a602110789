// The program's entry chooses the back ends, so the rule leaves it alone.
#include <QApplication>

#include "platform/linux/x11_connection.h"
