/*
 * Builds the manual page as one roff string. The command table, the option definitions and the
 * exit code texts supply the entries, so these follow the tool's help, while the prose functions
 * supply finished roff that is joined in unchanged. Table text passes through Quoted when it
 * becomes a macro argument and through Paragraph when it becomes running text; both escape it
 * first. The pieces are joined by plain concatenation, so each must end with a line break or the
 * next macro would not start its line.
 */
#include "cli/ManPage.h"

#include "cli/CliTexts.h"
#include "cli/CommandTable.h"

namespace {

// Text as roff prints it: backslashes and minus signs escaped, so that options read and
// paste as typed, and no line taken for a request.
QString Escaped(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + text.size() / 8);
    for (const QChar character : text) {
        if (character == u'\\')
            escaped += QStringLiteral("\\e");
        else if (character == u'-')
            escaped += QStringLiteral("\\-");
        else
            escaped += character;
    }
    return escaped;
}

// A macro's argument in double quotes.
QString Quoted(const QString &text)
{
    // Quotes are replaced after escaping; the other way round, the backslash of \(dq would itself
    // be escaped and print as text.
    return u'"' + Escaped(text).replace(u'"', QStringLiteral("\\(dq")) + u'"';
}

// A paragraph with each sentence on a line of its own, none starting a request.
QString Paragraph(const QString &text)
{
    // Splits at every full stop followed by a space, so "One. Two." becomes two lines.
    QString lines = Escaped(text).replace(QStringLiteral(". "), QStringLiteral(".\n"));
    QString guarded;
    for (const QString &line : lines.split(u'\n')) {
        // roff reads a line starting with a dot or an apostrophe as a request; the zero-width \&
        // in front makes it text. It is added after escaping so that its backslash survives.
        const bool request = line.startsWith(u'.') || line.startsWith(u'\'');
        guarded += (request ? QStringLiteral("\\&") : QString()) + line + u'\n';
    }
    return guarded;
}

QString OptionEntry(const QCommandLineOption &option)
{
    QStringList names;
    for (const QString &name : option.names())
        names.append((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
    QString tag = QStringLiteral(".B ") + Quoted(names.join(QStringLiteral(", ")));
    // .BI sets its arguments in bold and italic by turns and joins them without a space, hence the
    // space added inside the quoted names.
    if (!option.valueName().isEmpty())
        tag = QStringLiteral(".BI ") + Quoted(names.join(QStringLiteral(", ")) + u' ') + u' '
              + Quoted(option.valueName());
    return QStringLiteral(".TP\n") + tag + u'\n' + Paragraph(option.description());
}

QString CommandEntry(const CommandDefinition &command)
{
    QString entry = QStringLiteral(".TP\n.B ") + Quoted(command.Synopsis()) + u'\n'
                    + Paragraph(command.description);
    if (command.arguments.isEmpty() && command.options.isEmpty())
        return entry;
    // .RS indents the arguments and options below their command. The .RE at the end must match it,
    // or the following commands would be nested ever deeper.
    entry += QStringLiteral(".RS\n");
    for (const CommandArgument &argument : command.arguments)
        entry += QStringLiteral(".TP\n.I ") + Quoted(argument.name) + u'\n'
                 + Paragraph(argument.description);
    for (const QCommandLineOption &option : command.options)
        entry += OptionEntry(option);
    return entry + QStringLiteral(".RE\n");
}

QString CommonOptions()
{
    QString section = QStringLiteral(".SH OPTIONS\nEvery command takes these options.\n");
    for (const QCommandLineOption &option :
         {CodePageOption(), PasswordDescriptorOption(), QuietOption()})
        section += OptionEntry(option);
    // Help and version are described here for the page alone, so their wording does not come from
    // a shared option function as the three above do.
    section += OptionEntry(QCommandLineOption(
        {QStringLiteral("h"), QStringLiteral("help")},
        QStringLiteral("The tool's help, or with a command before it, the command's.")));
    section += OptionEntry(QCommandLineOption({QStringLiteral("v"), QStringLiteral("version")},
                                              QStringLiteral("The version, given alone.")));
    return section;
}

QString ExitStatus()
{
    QString section = QStringLiteral(".SH EXIT STATUS\n");
    for (const CliTexts::ExitCodeText &exit : CliTexts::kExitCodes)
        section += QStringLiteral(".TP\n.B %1\n").arg(exit.code) + Paragraph(exit.meaning);
    return section + QStringLiteral(".PP\n") + Paragraph(CliTexts::kExitCodesNote);
}

} // namespace

QString ManPageText(const QString &date)
{
    // The two-argument form of arg fills both places in one pass, so a percent sign in the date
    // cannot be taken for a place marker.
    QString page = QStringLiteral(".TH COFFREL-CLI 1 %1 %2 \"User Commands\"\n")
                       .arg(Quoted(date), Quoted(QStringLiteral("Coffrel " COFFREL_VERSION_TEXT)));
    // Left-adjusted and unhyphenated: the page is full of options and paths, which read
    // and paste best whole.
    page += QStringLiteral(".ad l\n.nh\n") + ManPageIntroduction()
            + QStringLiteral(".SH COMMANDS\n");
    for (const CommandDefinition &command : Commands())
        page += CommandEntry(command);
    // The order sets the page's sections: OPTIONS, then PATHS to XML FORMAT, EXIT STATUS, and last
    // FILES to SEE ALSO.
    page += CommonOptions() + ManPageReference() + ExitStatus() + ManPageClosing();
    return page;
}
