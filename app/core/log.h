// app/core log: the one way the UI side writes its log.
#pragma once

#include <QString>

namespace zrv::app {

// One line of text to the process's log (standard error through Qt's
// message handler).
void logLine(const QString& line);

// A failure that is only logged: the description, " lỗi: " and the error.
void logFailure(const QString& description, const QString& error);

} // namespace zrv::app
