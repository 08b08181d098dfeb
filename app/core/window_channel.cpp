// app/core window channel: the installed channel and its logging wrapper.
#include "app/core/window_channel.h"

#include "app/core/log.h"

#include <cmath>

namespace zrv::app {

namespace {

// Null until a channel is installed, and again after null is installed. The pointer is neither
// owned nor guarded by a lock.
WindowChannel* g_channel = nullptr;

void logChannelError(const QString& method, const QString& error)
{
    logLine(QStringLiteral("Cửa sổ (") + method + QStringLiteral(") lỗi: ") + error);
}

} // namespace

void installWindowChannel(WindowChannel* channel)
{
    g_channel = channel;
}

WindowChannel* windowChannel()
{
    return g_channel;
}

QFuture<std::optional<QVariant>> invokeWindow(const QString& method, const QVariant& argument)
{
    if (!g_channel) {
        logChannelError(method, QStringLiteral("no window channel"));
        return readyTask<std::optional<QVariant>>(std::nullopt);
    }
    QFuture<QVariant> answer;
    // A throw from the call itself is handled here, while one stored in the future surfaces in the
    // continuation below.
    try {
        answer = g_channel->call(method, argument);
    } catch (const std::exception& error) {
        logChannelError(method, QString::fromUtf8(error.what()));
        return readyTask<std::optional<QVariant>>(std::nullopt);
    }
    // QPromise can only be moved, so shared ownership lets the continuation hold it after this
    // function has returned.
    auto promise = std::make_shared<QPromise<std::optional<QVariant>>>();
    promise->start();
    QFuture<std::optional<QVariant>> future = promise->future();
    // Taking the future rather than its value makes the continuation run for a failed answer too;
    // one taking a QVariant would be skipped and no result added.
    answer.then([method, promise](QFuture<QVariant> done) {
        std::optional<QVariant> result;
        try {
            QFuture<QVariant> copy = done;
            // The answer has already finished, so this does not block; it rethrows a stored
            // exception into the handlers below.
            copy.waitForFinished();
            if (copy.resultCount() > 0 && copy.result().isValid())
                result = copy.result();
        } catch (const std::exception& error) {
            logChannelError(method, QString::fromUtf8(error.what()));
        } catch (...) {
            logChannelError(method, QStringLiteral("unknown error"));
        }
        promise->addResult(std::move(result));
        promise->finish();
    });
    return future;
}

namespace {

// Bool is not listed, so a flag yields none from both readers below.
bool isIntegerType(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool isRealType(int typeId)
{
    return typeId == QMetaType::Double || typeId == QMetaType::Float;
}

} // namespace

std::optional<qint64> variantInteger(const QVariant& value)
{
    if (isIntegerType(value.typeId()))
        return value.toLongLong();
    if (!isRealType(value.typeId()))
        return std::nullopt;
    const double number = value.toDouble();
    // Casting a double outside the qint64 range is undefined, so the limit sits just under 2^63,
    // about 9.22e18. Within it the cast truncates toward zero: 3.9 gives 3, -3.9 gives -3.
    if (!std::isfinite(number) || std::fabs(number) > 9.0e18)
        return std::nullopt;
    return static_cast<qint64>(number);
}

std::optional<double> variantNumber(const QVariant& value)
{
    if (isIntegerType(value.typeId()))
        return value.toDouble();
    // No size limit is needed without a cast: 1e300 passes here but gives none from
    // variantInteger.
    if (!isRealType(value.typeId()) || !std::isfinite(value.toDouble()))
        return std::nullopt;
    return value.toDouble();
}

} // namespace zrv::app
