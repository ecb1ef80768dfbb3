#pragma once

#include <QStringList>

// Whether this command line copies to the clipboard and a display is there to hold it, so
// the tool must start as a Qt Gui application rather than a core one.
bool NeedsClipboard(const QStringList &arguments);
