#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace kurvix {

// The window's font at its start size: by name, then metric-compatible and
// common substitutes, so the text keeps about the same size where the first is
// missing.
QFont WindowFont();

}  // namespace kurvix
