// app/core views file picker: the desktop's picker for game files, which
// the library's import, the play screen's "open" and the cloud upload share.
// Qt thread only.
#pragma once

#include "app/core/task.h"

#include <QList>
#include <QString>

#include <optional>

class QWidget;

namespace zrv::app {

// One file chosen in the picker: its name, and its path (the desktop picker
// always gives one).
struct PickedFile {
    QString fileName;
    std::optional<QString> path;
};

// "Chọn File Game Java (.jar)": the .jar files the user picked (none when
// cancelled).
QFuture<QList<PickedFile>> pickJarFiles(QWidget* parent, bool multiple = true);

// The last part of a path after its last "/" or "\".
QString fileNameOfPath(const QString& path);

} // namespace zrv::app
