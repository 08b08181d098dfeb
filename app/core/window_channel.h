// app/core window channel: the UI side of the launcher's channel
// `zrv/window`, through which a process reaches its own window, the
// operating system's view of processes and the other processes' windows.
#pragma once

#include "app/core/task.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace zrv::app {

// What the launcher plugs in. Values are copied (texts, numbers, flags,
// lists, maps, bytes as QVariant); an invalid QVariant stands for none.
class WindowChannel {
public:
    virtual ~WindowChannel() = default;

    // Calls method with argument. The future holds the answer (invalid when
    // the method answers nothing) or fails (no handler, an error reply, a lost
    // channel). Finished on the Qt thread.
    virtual QFuture<QVariant> call(const QString& method, const QVariant& argument) = 0;

    // Installs the handler of the calls the launcher makes to the UI
    // ("openWith", "openMain", "userResized", "dropFiles"). Qt thread.
    virtual void setCallHandler(std::function<void(const QString& method, const QVariant& argument)> handler) = 0;
};

// The process-wide channel, installed once by the launcher's binding before
// the UI starts (not owned; null removes it).
void installWindowChannel(WindowChannel* channel);
WindowChannel* windowChannel();

// The one way the UI calls the channel. Any failure is logged as
// "Cửa sổ (<method>) lỗi: <error>" and gives none, as does an answer of
// nothing. Never fails.
QFuture<std::optional<QVariant>> invokeWindow(const QString& method, const QVariant& argument = QVariant());

// A whole number from an answer (any numeric type; a fraction is dropped),
// or none.
std::optional<qint64> variantInteger(const QVariant& value);
// Any finite number (integer or real type; never a flag or a text), or none.
std::optional<double> variantNumber(const QVariant& value);

} // namespace zrv::app
