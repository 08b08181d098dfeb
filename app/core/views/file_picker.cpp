// app/core views file picker.
#include "app/core/views/file_picker.h"

#include <QFileDialog>
#include <QPromise>

#include <algorithm>
#include <memory>

namespace zrv::app {

// Opens the desktop's .jar picker and returns the choice through a future, naming each file by the
// last part of its path. That part starts after the later of the two separators; with neither, the
// index is -1 and mid(0) keeps the whole text.
QString fileNameOfPath(const QString& path)
{
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

QFuture<QList<PickedFile>> pickJarFiles(QWidget* parent, bool multiple)
{
    auto* dialog = new QFileDialog(parent, QStringLiteral("Chọn File Game Java (.jar)"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog->setNameFilter(QStringLiteral("Java (*.jar)"));
    auto promise = std::make_shared<QPromise<QList<PickedFile>>>();
    promise->start();
    QFuture<QList<PickedFile>> picked = promise->future();
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, promise, multiple](int result) {
        QList<PickedFile> files;
        if (result == QDialog::Accepted) {
            for (const QString& path : dialog->selectedFiles()) {
                files.append({ fileNameOfPath(path), path });
                // Single choice keeps the first path alone.
                if (!multiple)
                    break;
            }
        }
        // Added on cancel too, as an empty list, so whoever waits gets a result either way.
        promise->addResult(files);
        promise->finish();
    });
    dialog->open();
    return picked;
}

} // namespace zrv::app
