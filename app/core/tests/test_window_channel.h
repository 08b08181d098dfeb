// app/core tests: a window channel that answers as the launcher does on
// Linux for the calls the coordinator makes, and records every call.
#pragma once

#include "app/core/window_channel.h"

#include <QList>
#include <QPair>
#include <QVariant>

#include <cerrno>
#include <csignal>
#include <functional>
#include <optional>
#include <unistd.h>

namespace zrv::app::testing {

class TestWindowChannel : public WindowChannel {
public:
    QFuture<QVariant> call(const QString& method, const QVariant& argument) override
    {
        calls.append({ method, argument });
        if (onCall)
            onCall(method, argument);
        if (answer) {
            if (std::optional<QVariant> scripted = answer(method, argument))
                return readyTask(*scripted);
        }
        if (method == QStringLiteral("hwnd"))
            return readyTask(QVariant::fromValue(static_cast<qint64>(::getpid())));
        if (method == QStringLiteral("alivePids")) {
            // Signal 0 succeeds, or fails only for lack of permission.
            QVariantList alive;
            for (const QVariant& pid : argument.toList()) {
                if (::kill(static_cast<pid_t>(pid.toLongLong()), 0) == 0 || errno == EPERM)
                    alive.append(pid);
            }
            return readyTask(QVariant(alive));
        }
        if (method == QStringLiteral("focusWindow") || method == QStringLiteral("closeWindow"))
            return readyTask(QVariant(focusAnswer));
        return readyTask(QVariant());
    }

    void setCallHandler(std::function<void(const QString&, const QVariant&)> handler) override { callHandler = std::move(handler); }

    int count(const QString& method) const
    {
        int n = 0;
        for (const auto& call : calls)
            n += call.first == method;
        return n;
    }

    QList<QPair<QString, QVariant>> calls;
    std::function<void(const QString&, const QVariant&)> onCall;
    // A scripted answer, consulted first; none falls through to the above.
    std::function<std::optional<QVariant>(const QString&, const QVariant&)> answer;
    std::function<void(const QString&, const QVariant&)> callHandler;
    bool focusAnswer = true;
};

} // namespace zrv::app::testing
