// app/core log: lines through Qt's message handler.
#include "app/core/log.h"

#include <QDebug>

namespace zrv::app {

void logLine(const QString& line)
{
    qInfo().noquote() << line;
}

void logFailure(const QString& description, const QString& error)
{
    logLine(description + QStringLiteral(" lỗi: ") + error);
}

} // namespace zrv::app
