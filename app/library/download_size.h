// app/library download size: the size of a listed game's file as the
// download picker writes it.
#pragma once

#include <QString>

namespace zrv::app {

// Below 1 MiB: whole KB rounded up ("1 KB" for 1 byte); below 10 MiB: MB with
// one decimal and a comma ("1,5 MB"); from 10 MiB: whole MB ("15 MB").
QString formatDownloadSize(qint64 bytes);

} // namespace zrv::app
