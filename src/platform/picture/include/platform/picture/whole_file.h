#pragma once

#include <QByteArray>
#include <QString>

namespace kurvix {

// Writes the bytes to the file named by `path` (the name's own bytes, as the
// system takes it), whole or not at all:
// - onto a regular file, or a link to one, whose folder takes new files and which
//   has no other hard link: through a temporary file in that folder, renamed over
//   it once everything is written, so that a failure leaves the old file as it was;
// - onto a regular file with other hard links, or in a folder that takes no new
//   file: into the file itself, the space and the size limit checked first, so
//   that the links stay one file and the file's own permissions decide;
// - onto anything else (a FIFO, a device, a socket, a folder, a link to one of
//   them or to nothing): nothing, and the reason.
// A new file gets the permissions of the process's umask, a replaced one keeps its
// own. False with `reason` set, in the system's words where it has them.
bool WriteWholeFile(const QByteArray& path, const QByteArray& bytes, QString& reason);

}  // namespace kurvix
