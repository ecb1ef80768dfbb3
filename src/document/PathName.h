#pragma once

#include <QString>

// A name as paths, the listing and the difference report write it: "\" as "\\", "/" as
// "\/", a line break as "\n".
QString EscapeName(const QString &name);
