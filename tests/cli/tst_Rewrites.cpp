// How the tool replaces a safe: what it keeps of the old file, what it refuses to replace,
// and the system's own reason when a write fails.
#include "cli/CliStatus.h"
#include "storage/SafeCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kSafeText = "<Wallet Version=\"1.0\"><Cards></Cards></Wallet>";

struct Outcome
{
    int code = -1;
    QByteArray out;
    QString error;
};

} // namespace

class TestRewrites : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_files.isValid()); }
    void rewriteKeepsModeAndOwner();
    void failedWriteGivesTheSystemsReason();
    void exportCutShortKeepsThePreviousFile();
    void onlyARegularFileIsReplaced();
    void pipeIsNotReadAsASafe();
    void processReadsItsTextFromStandardInput();

private:
    // Runs the tool through bash, after `prefix` (limits for the run).
    Outcome Run(const QStringList &arguments, const QByteArray &input,
                const QString &prefix = QString()) const;
    QString MakeSafe(const QString &name, const QByteArray &xml = kSafeText) const;

    QTemporaryDir m_files;
};

Outcome TestRewrites::Run(const QStringList &arguments, const QByteArray &input,
                          const QString &prefix) const
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_files.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_files.filePath(QStringLiteral("c")));
    process.setProcessEnvironment(environment);
    const QString script = prefix + QStringLiteral(" exec \"$0\" \"$@\"");
    process.start(QStringLiteral("/bin/bash"),
                  QStringList{QStringLiteral("-c"), script, QStringLiteral(COFFREL_CLI_PATH)}
                      + arguments);
    if (!process.waitForStarted())
        return {};
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return {-3, {}, QStringLiteral("did not end")};
    }
    return {process.exitCode(), process.readAllStandardOutput(),
            QString::fromUtf8(process.readAllStandardError())};
}

QString TestRewrites::MakeSafe(const QString &name, const QByteArray &xml) const
{
    const QString path = m_files.filePath(name);
    QFile::remove(path);
    QFile file(path);
    const QByteArray bytes = SafeCodec::Encrypt(SafeCodec::PackBytes(xml), "pw");
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// A safe its owner made read-only stays read-only; as root, a rewrite of another user's
// safe leaves it that user's.
void TestRewrites::rewriteKeepsModeAndOwner()
{
    const QString path = MakeSafe(QStringLiteral("kept.cfl"));
    const QByteArray name = QFile::encodeName(path);
    QCOMPARE(::chmod(name.constData(), 0440), 0);
    const bool asRoot = ::geteuid() == 0;
    if (asRoot)
        QCOMPARE(::chown(name.constData(), 65534, 65534), 0);
    const Outcome added = Run(
        {QStringLiteral("add-category"), path, QStringLiteral("/"), QStringLiteral("Web")}, "pw\n");
    QCOMPARE(added.code, 0);
    struct stat status;
    QCOMPARE(::stat(name.constData(), &status), 0);
    QCOMPARE(status.st_mode & 07777, mode_t(0440));
    if (asRoot) {
        QCOMPARE(status.st_uid, uid_t(65534));
        QCOMPARE(status.st_gid, gid_t(65534));
    }
    QCOMPARE(Run({QStringLiteral("ls"), path}, "pw\n").out, QByteArray("Web/\n"));
}

// A write cut short by the system (here the file size limit, as a full disk would) names
// the system's reason, and the safe as it was stays whole.
void TestRewrites::failedWriteGivesTheSystemsReason()
{
    const QString path = MakeSafe(QStringLiteral("limited.cfl"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    // Text without repeats does not compress: the new safe is far over the blocks allowed.
    QRandomGenerator random(42);
    QByteArray noise;
    for (int index = 0; index < 12000; ++index)
        noise.append(char('a' + random.bounded(26)));
    const Outcome added
        = Run({QStringLiteral("add-category"), path, QStringLiteral("/"), QStringLiteral("Big"),
               QStringLiteral("--description"), QString::fromLatin1(noise)},
              "pw\n", QStringLiteral("trap '' XFSZ; ulimit -f 2;"));
    QCOMPARE(added.code, int(ExitCode::CannotWrite));
    QCOMPARE(
        added.error,
        QStringLiteral("coffrel-cli: cannot write %1: %2\n").arg(path, qt_error_string(EFBIG)));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

// An export is written as it is made: cut short after a good part of it has gone out, it
// names the system's reason and the file it was to replace stays as it was.
void TestRewrites::exportCutShortKeepsThePreviousFile()
{
    QRandomGenerator random(7);
    QByteArray xml = "<Wallet><Cards><Category Name=\"Web\" Descr=\"\">";
    for (int card = 0; card < 500; ++card) {
        QByteArray note;
        for (int index = 0; index < 400; ++index)
            note.append(char('a' + random.bounded(26)));
        xml += "<Card Name=\"Card " + QByteArray::number(card) + "\"><Value Name=\"Note\">" + note
               + "</Value></Card>";
    }
    xml += "</Category></Cards></Wallet>";
    const QString path = MakeSafe(QStringLiteral("exported.cfl"), xml);
    // A folder of its own shows whether anything is left beside the file.
    const QDir folder(m_files.filePath(QStringLiteral("exports")));
    QVERIFY(folder.mkpath(QStringLiteral(".")));
    const QString output = folder.filePath(QStringLiteral("cards.csv"));
    const QByteArray before = "the export of yesterday\n";
    QFile file(output);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(before) == before.size());
    file.close();
    // About 200 KiB of CSV against a limit of 100 KiB.
    const Outcome exported = Run({QStringLiteral("export"), path, QStringLiteral("--csv"),
                                  QStringLiteral("--output"), output},
                                 "pw\n", QStringLiteral("trap '' XFSZ; ulimit -f 100;"));
    QCOMPARE(exported.code, int(ExitCode::CannotWrite));
    QCOMPARE(
        exported.error,
        QStringLiteral("coffrel-cli: cannot write %1: %2\n").arg(output, qt_error_string(EFBIG)));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    QCOMPARE(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("cards.csv")});
}

void TestRewrites::onlyARegularFileIsReplaced()
{
    const QString xml = m_files.filePath(QStringLiteral("safe.xml"));
    QFile source(xml);
    QVERIFY(source.open(QIODevice::WriteOnly));
    source.write(kSafeText);
    source.close();
    const QString pipe = m_files.filePath(QStringLiteral("pipe"));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString folder = m_files.filePath(QStringLiteral("folder"));
    QVERIFY(QDir().mkpath(folder));
    for (const QString &target : {pipe, folder}) {
        const Outcome imported
            = Run({QStringLiteral("import"), xml, target, QStringLiteral("--force")}, "pw\n");
        QCOMPARE(imported.code, int(ExitCode::Usage));
        QCOMPARE(imported.error,
                 QStringLiteral("coffrel-cli: %1 is not a regular file; only a regular file is "
                                "replaced\n")
                     .arg(target));
    }
    QVERIFY(!QFileInfo(pipe).isFile());
    QVERIFY(QFileInfo(folder).isDir());
}

// Opening a pipe for reading would wait for a writer for ever.
void TestRewrites::pipeIsNotReadAsASafe()
{
    const QString pipe = m_files.filePath(QStringLiteral("reading-pipe"));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const Outcome listed = Run({QStringLiteral("ls"), pipe}, "pw\n");
    QCOMPARE(listed.code, int(ExitCode::CannotRead));
    QVERIFY2(listed.error.startsWith(QStringLiteral("coffrel-cli: cannot open %1").arg(pipe)),
             qPrintable(listed.error));
}

// The base of a password stays out of the process list when it comes on standard input.
void TestRewrites::processReadsItsTextFromStandardInput()
{
    const Outcome piped
        = Run({QStringLiteral("generate"), QStringLiteral("--process")}, "secret base\n");
    QCOMPARE(piped.code, 0);
    QCOMPARE(piped.out.size(), qsizetype(QByteArray("secret base\n").size()));
    QVERIFY(piped.out != "secret base\n");
    const Outcome given
        = Run({QStringLiteral("generate"), QStringLiteral("--process"), QStringLiteral("abc")}, {});
    QCOMPARE(given.code, 0);
    QCOMPARE(given.out.size(), qsizetype(4));
    const Outcome stray = Run({QStringLiteral("generate"), QStringLiteral("abc")}, {});
    QCOMPARE(stray.code, int(ExitCode::Usage));
}

QTEST_GUILESS_MAIN(TestRewrites)
#include "tst_Rewrites.moc"
