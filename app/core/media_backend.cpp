/*
 * Defaults the media back end to FFmpeg unless the environment already names one.
 */
#include "app/core/media_backend.h"

#include <QByteArray>
#include <QtGlobal>

namespace zrv::app {

void chooseMediaBackend()
{
    // A variable that is set but empty also counts as chosen.
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

} // namespace zrv::app
