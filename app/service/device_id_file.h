// app/service device id file: the "device-id" file in the data folder that
// every process of this machine reads its device id from.
#pragma once

#include <QString>

#include <optional>

namespace zrv::app {

// The file's path for the home folder: in HOME/<web domain>/Vantorelle when
// that folder holds the migration marker ".da-chuyen" or the pre-migration
// folder HOME/<old parent>/Vantorelle does not exist, else in the latter.
// None when home is empty. Computed from HOME alone, whatever data folder the
// process uses.
std::optional<QString> deviceIdFile(const QString& home);

// The file's trimmed content; none when it is missing, unreadable or blank.
std::optional<QString> readDeviceIdFile(const QString& path);

// Puts id into the file unless another process got there first, and answers
// the id the file holds afterwards (id itself, or the one the other process
// wrote); none when the file can be neither written nor read.
//
// The file only ever appears whole: the id is written to a temporary file,
// flushed, and hard-linked into place, which fails when the name exists. A
// process that created the file empty and then wrote into it left a window
// in which a second process read a blank file and kept an id of its own; two
// processes starting together then disagreed on the machine's id. A blank
// file (left by such a write that never finished) counts as missing and is
// replaced under a lock, so the processes that find it agree as well.
// Blocking: run it off the Qt thread.
std::optional<QString> placeDeviceIdFile(const QString& path, const QString& id);

} // namespace zrv::app
