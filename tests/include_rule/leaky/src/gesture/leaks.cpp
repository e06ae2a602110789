// Includes the core must not have, beside ones it may; read by the include rule's test, never
// compiled.
#include <unistd.h>
#include <QWidget>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/clock.h"
#include "platform/linux/x11_keys.h"
#include "platform/posix/posix_files.h"
#include "touch/recording.h"
#include "ui/app_icon.h"
