#pragma once

#include "document/SafeDocument.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// What one run of the tool gave.
struct CliRun
{
    int code = -1;
    QByteArray out;
    QString error;
};

// The bytes of a file; none when it cannot be read.
inline QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the real coffrel-cli under a home folder of its own, so the user's settings are
// never read or written, and makes the safes the tests work on (password "secret").
class CliRunner
{
public:
    static inline const QByteArray kPassword = "secret\n";

    bool IsValid() const
    {
        return m_home.isValid() && m_files.isValid()
               && QDir(m_home.path()).mkpath(QStringLiteral("config"))
               && QDir(m_home.path()).mkpath(QStringLiteral("runtime"))
               && QFile::setPermissions(m_home.filePath(QStringLiteral("runtime")),
                                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QProcessEnvironment Environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           m_home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                           m_home.filePath(QStringLiteral("runtime")));
        return environment;
    }

    CliRun Run(const QStringList &arguments, const QByteArray &input = kPassword,
               const QString &program = QStringLiteral(COFFREL_CLI_PATH)) const
    {
        QProcess process;
        process.setProcessEnvironment(Environment());
        process.start(program, arguments);
        if (!process.waitForStarted())
            return {};
        process.write(input);
        process.closeWriteChannel();
        process.waitForFinished(120000);
        return {process.exitCode(), process.readAllStandardOutput(),
                QString::fromUtf8(process.readAllStandardError())};
    }

    // Standard error without the warnings about weak new passwords, which the test
    // password "secret" always draws.
    static QString WithoutWarnings(const QString &error)
    {
        QStringList lines = error.split(u'\n');
        lines.removeIf([](const QString &line) {
            return line.startsWith(QStringLiteral("coffrel-cli: warning: the new password is"));
        });
        return lines.join(u'\n');
    }

    QString Path(const QString &name) const { return m_files.filePath(name); }
    // The folder of the test's files.
    QString Folder() const { return m_files.path(); }
    // A file in the tool's settings folder.
    QString ConfigPath(const QString &name) const
    {
        return m_home.filePath(QStringLiteral("config/") + name);
    }
    // A file in the tool's runtime folder, where its locks are.
    QString RuntimePath(const QString &name) const
    {
        return m_home.filePath(QStringLiteral("runtime/") + name);
    }

    static void Write(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    // A safe made by importing the XML text under the password "secret".
    QString MakeSafe(const QString &name, const QByteArray &xml) const
    {
        const QString xmlPath = Path(name + QStringLiteral(".xml"));
        const QString safePath = Path(name + QStringLiteral(".cfl"));
        QFile::remove(safePath);
        Write(xmlPath, xml);
        const CliRun run = Run({QStringLiteral("import"), xmlPath, safePath});
        if (run.code != 0)
            qWarning() << "import failed:" << run.error;
        return safePath;
    }

    // The safe's document as XML text, as export gives it and the parser reads it back.
    QString ExportedXml(const QString &safe) const
    {
        return XmlOf(Run({QStringLiteral("export"), safe}).out);
    }

    static QString XmlOf(const QByteArray &utf8)
    {
        SafeDocument document;
        if (SafeDocument::ParseUtf8(utf8, &document) != DomCode::Ok)
            return QStringLiteral("(not well-formed)");
        return document.XmlText();
    }

private:
    QTemporaryDir m_home;
    QTemporaryDir m_files;
};
