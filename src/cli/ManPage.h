#pragma once

#include <QString>

// The tool's manual page, coffrel-cli(1), in roff: the commands with their arguments and
// options as the tool's help gives them, the options of every command and the exit codes,
// between the manual's own prose. `date` is the page's date.
QString ManPageText(const QString &date);

// The manual's prose, in roff: NAME to DESCRIPTION; PATHS to the XML format; FILES to
// SEE ALSO.
QString ManPageIntroduction();
QString ManPageReference();
QString ManPageClosing();
