// Crafted safes that once made the tool abort or take gigabytes: each is refused, by the
// core in this process and by the tool under a bound on its address space, with its own
// exit code and message.
#include "cli/CliStatus.h"
#include "document/DocumentLimits.h"
#include "storage/SafeCodec.h"
#include "storage/SafeFile.h"
#include "storage/StrongCodec.h"
#include "storage/StrongParameters.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cerrno>
#include <sys/stat.h>

#include <zlib.h>

namespace {

const QString kPassword = QStringLiteral("secret");

// AddressSanitizer reserves terabytes of address space for its shadow memory, so a tool
// built with it cannot start under a bound on its address space.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif
// The tool's address space in every run: a refusal must come well within it.
constexpr int kToolMemoryKiB = 300 * 1024;
// Enough address space for the tool to start and read a small safe, and less than that and
// the most memory a strong safe's key derivation may ask for.
constexpr int kStartUpMemoryKiB = 100 * 1024;

// A zlib stream of `count` copies of the byte, made piece by piece, so that even a stream
// of gigabytes needs no buffer of its size.
QByteArray DeflatedRun(qint64 count, char byte)
{
    z_stream stream{};
    if (deflateInit(&stream, Z_BEST_COMPRESSION) != Z_OK)
        qFatal("deflateInit failed");
    const QByteArray piece(1 << 20, byte);
    QByteArray out;
    char room[1 << 16];
    for (qint64 left = count; left >= 0;) {
        const qint64 take = std::min<qint64>(left, piece.size());
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(piece.constData()));
        stream.avail_in = uInt(take);
        left -= take;
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = reinterpret_cast<Bytef *>(room);
            stream.avail_out = sizeof room;
            deflate(&stream, flush);
            out.append(room, qsizetype(sizeof room - stream.avail_out));
        } while (stream.avail_out == 0);
        if (flush == Z_FINISH)
            break;
    }
    deflateEnd(&stream);
    return out;
}

QByteArray Payload(quint32 length, const QByteArray &stream)
{
    QByteArray payload(4, Qt::Uninitialized);
    qToLittleEndian<quint32>(length, payload.data());
    return payload + stream;
}

QByteArray SafeOfText(const QByteArray &text)
{
    return SafeCodec::Encrypt(SafeCodec::PackBytes(text), kPassword);
}

QByteArray Nested(int depth)
{
    const QByteArray open = "<Category Name=\"c\" Descr=\"\">";
    return "<Wallet Version=\"1.0\"><Cards>" + open.repeated(depth)
           + QByteArray("</Category>").repeated(depth) + "</Cards></Wallet>";
}

// The deepest category path a safe may hold ("c/c/.../c") and, beside it, the category "Top".
const int kDeepestCategories = kDeepestNesting - 1; // below Cards
QByteArray DeepestSafeText()
{
    const QByteArray open = "<Category Name=\"c\" Descr=\"\">";
    return "<Wallet Version=\"1.0\"><Cards>" + open.repeated(kDeepestCategories)
           + QByteArray("</Category>").repeated(kDeepestCategories)
           + "<Category Name=\"Top\" Descr=\"\"/></Cards></Wallet>";
}

QString DeepestPath()
{
    QStringList names;
    for (int level = 0; level < kDeepestCategories; ++level)
        names.append(QStringLiteral("c"));
    return names.join(QLatin1Char('/'));
}

// The bytes of each hostile file, by the name of its test row.
QByteArray HostileFile(const QByteArray &kind)
{
    if (kind == "bomb") // 1 GiB of zeros in 1 MiB, honestly announced
        return SafeCodec::Encrypt(Payload(1u << 30, DeflatedRun(1ll << 30, '\0')), kPassword);
    if (kind == "lying length over the limit") // a stream that could give that much
        return SafeCodec::Encrypt(Payload(1u << 30, QByteArray(2 << 20, 'x')), kPassword);
    if (kind == "lying length under the limit") // says 1 MiB, inflates to 200 MiB
        return SafeCodec::Encrypt(Payload(1u << 20, DeflatedRun(200ll << 20, 'a')), kPassword);
    if (kind == "100,000 levels")
        return SafeOfText(Nested(100000));
    if (kind == "one level too deep")
        return SafeOfText(Nested(kDeepestNesting));
    if (kind == "huge attribute")
        return SafeOfText("<Wallet><Cards><Category Name=\"big\" Descr=\""
                          + QByteArray(64 << 20, 'd') + "\"/></Cards></Wallet>");
    return {};
}

} // namespace

class TestHostileFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void refusedByTheCoreAndTheTool_data();
    void refusedByTheCoreAndTheTool();
    void fileOverTheLimitIsNotRead();
    void whatIsNoSafeIsRefusedAtOnce_data();
    void whatIsNoSafeIsRefusedAtOnce();
    void runningOutOfMemoryEndsTheCommand();
    void strongKeyWithoutMemoryEndsTheCommand_data();
    void strongKeyWithoutMemoryEndsTheCommand();
    void lackOfMemoryIsNeverDamage_data();
    void lackOfMemoryIsNeverDamage();
    void changeNestingTooDeepWritesNothing_data();
    void changeNestingTooDeepWritesNothing();

private:
    struct Outcome
    {
        int code = -1;
        QByteArray out;
        QString error;
    };
    Outcome RunTool(const QStringList &arguments, int memoryKiB) const;
    QString Write(const QString &name, const QByteArray &bytes) const;

    QTemporaryDir m_files;
};

void TestHostileFiles::initTestCase()
{
    QVERIFY(m_files.isValid());
}

TestHostileFiles::Outcome TestHostileFiles::RunTool(const QStringList &arguments,
                                                    int memoryKiB) const
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_files.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_files.filePath(QStringLiteral("c")));
    process.setProcessEnvironment(environment);
    const QString bound
        = kAddressSanitizer ? QString() : QStringLiteral("ulimit -v %1 && ").arg(memoryKiB);
    const QString script = bound + QStringLiteral("exec \"$0\" \"$@\"");
    process.start(QStringLiteral("/bin/bash"),
                  QStringList{QStringLiteral("-c"), script, QStringLiteral(COFFREL_CLI_PATH)}
                      + arguments);
    if (!process.waitForStarted())
        return {};
    process.write((kPassword + QLatin1Char('\n')).toUtf8());
    process.closeWriteChannel();
    process.waitForFinished(120000);
    if (process.exitStatus() != QProcess::NormalExit)
        return {-2, {}, QStringLiteral("ended by a signal")};
    return {process.exitCode(), process.readAllStandardOutput(),
            QString::fromUtf8(process.readAllStandardError())};
}

QString TestHostileFiles::Write(const QString &name, const QByteArray &bytes) const
{
    const QString path = m_files.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestHostileFiles::refusedByTheCoreAndTheTool_data()
{
    QTest::addColumn<OpenError>("error");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message"); // how the tool's sentence begins, after the path
    const int notSafe = int(ExitCode::NotSafe);
    QTest::newRow("bomb") << OpenError::TooLarge << notSafe
                          << QStringLiteral(" is too large for a safe (a safe holds at most 256");
    QTest::newRow("lying length over the limit")
        << OpenError::TooLarge << notSafe << QStringLiteral(" is too large for a safe");
    QTest::newRow("lying length under the limit")
        << OpenError::NotSafePayload << notSafe << QStringLiteral("not a safe file");
    QTest::newRow("100,000 levels") << OpenError::TooDeep << notSafe
                                    << QStringLiteral(" nests categories deeper than 1000 levels");
    QTest::newRow("one level too deep")
        << OpenError::TooDeep << notSafe << QStringLiteral(" nests categories deeper");
    QTest::newRow("huge attribute") << OpenError::None << 0 << QString();
}

void TestHostileFiles::refusedByTheCoreAndTheTool()
{
    QFETCH(OpenError, error);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const QString path = Write(QStringLiteral("hostile.cfl"), HostileFile(QTest::currentDataTag()));
    QCOMPARE(OpenSafeFile(path, kPassword).error, error);

    const Outcome listed = RunTool({QStringLiteral("ls"), path}, kToolMemoryKiB);
    QCOMPARE(listed.code, exitCode);
    if (exitCode == 0) {
        QCOMPARE(listed.out, QByteArray("big/\n"));
        return;
    }
    const QString sentence = listed.error.mid(listed.error.indexOf(QLatin1Char(':')) + 2);
    QVERIFY2(sentence.startsWith(message) || sentence.startsWith(path + message),
             qPrintable(listed.error));
}

void TestHostileFiles::whatIsNoSafeIsRefusedAtOnce_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("reason");
    const QString pipe = m_files.filePath(QStringLiteral("pipe.cfl"));
    if (!QFileInfo::exists(pipe))
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString link = m_files.filePath(QStringLiteral("swapped.cfl"));
    if (!QFileInfo::exists(link))
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), link));
    const QString invalid = qt_error_string(EINVAL);
    const QStringList commands[]
        = {{QStringLiteral("ls")},
           {QStringLiteral("add-category"), {}, QStringLiteral("/"), QStringLiteral("New")},
           {QStringLiteral("info")},
           {QStringLiteral("export")},
           {QStringLiteral("import"), {}, m_files.filePath(QStringLiteral("imported.cfl"))}};
    for (const QStringList &command : commands) {
        const QByteArray name = command.first().toUtf8();
        QTest::addRow("%s: a device", name.constData())
            << QStringLiteral("/dev/zero") << command << invalid;
        QTest::addRow("%s: a pipe", name.constData()) << pipe << command << invalid;
        QTest::addRow("%s: a link to a device", name.constData()) << link << command << invalid;
        const QString folder = command.first() == QLatin1String("import")
                                   ? QStringLiteral("it is a folder")
                                   : qt_error_string(EISDIR);
        QTest::addRow("%s: a folder", name.constData()) << m_files.path() << command << folder;
    }
}

// A read of these would block or never end: the test's time limit, or the memory bound,
// would end it.
void TestHostileFiles::whatIsNoSafeIsRefusedAtOnce()
{
    QFETCH(QString, path);
    QFETCH(QStringList, command);
    QFETCH(QString, reason);
    QStringList arguments = command;
    if (arguments.size() > 1)
        arguments[1] = path;
    else
        arguments.append(path);
    const Outcome run = RunTool(arguments, kToolMemoryKiB);
    QCOMPARE(run.code, int(ExitCode::CannotRead));
    QVERIFY2(run.error.contains(QStringLiteral("cannot open %1: %2").arg(path, reason)),
             qPrintable(run.error));
}

// A file larger than any safe could be is refused from its size: this one is sparse, and
// reading it would take a gigabyte.
void TestHostileFiles::fileOverTheLimitIsNotRead()
{
    const QString path = m_files.filePath(QStringLiteral("sparse.cfl"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(file.resize(qint64(1) << 30));
    file.close();
    QCOMPARE(OpenSafeFile(path, kPassword).error, OpenError::TooLarge);
    const Outcome listed = RunTool({QStringLiteral("ls"), path}, kToolMemoryKiB);
    QCOMPARE(listed.code, int(ExitCode::NotSafe));
    QVERIFY2(listed.error.contains(QStringLiteral("is too large for a safe")),
             qPrintable(listed.error));
}

// A safe within the limit that needs more memory than the process may have: the command
// ends with its own exit code and sentence, not an abort, and the file is untouched.
void TestHostileFiles::runningOutOfMemoryEndsTheCommand()
{
    if (kAddressSanitizer)
        QSKIP("the memory bound cannot be set for a tool built with AddressSanitizer");
    const QByteArray safe = SafeOfText("<Wallet><Cards><Category Name=\"a\" Descr=\""
                                       + QByteArray(200 << 20, 'd') + "\"/></Cards></Wallet>");
    const QString path = Write(QStringLiteral("large.cfl"), safe);
    for (const QString &command : {QStringLiteral("ls"), QStringLiteral("export")}) {
        const Outcome outcome = RunTool({command, path}, kToolMemoryKiB);
        QCOMPARE(outcome.code, int(ExitCode::OutOfMemory));
        QCOMPARE(outcome.error, QStringLiteral("coffrel-cli: not enough memory\n"));
    }
    const Outcome added
        = RunTool({QStringLiteral("add-category"), path, QStringLiteral("/"), QStringLiteral("b")},
                  kToolMemoryKiB);
    QCOMPARE(added.code, int(ExitCode::OutOfMemory));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), safe);
}

// A strong safe whose key derivation needs more memory than the process may have (its
// header asks for the most a reader accepts, and the tool gets less than its start-up and
// that): every command that opens it ends with the exit code and sentence of running out of
// memory, and nothing is written.
void TestHostileFiles::strongKeyWithoutMemoryEndsTheCommand_data()
{
    QTest::addColumn<QStringList>("arguments"); // "@" the safe
    QTest::newRow("ls") << QStringList{"ls", "@"};
    QTest::newRow("export") << QStringList{"export", "@"};
    QTest::newRow("add-category") << QStringList{"add-category", "@", "/", "n"};
    QTest::newRow("passwd") << QStringList{"passwd", "@"};
    QTest::newRow("diff") << QStringList{"diff", "@", "@"};
}

void TestHostileFiles::strongKeyWithoutMemoryEndsTheCommand()
{
    if (kAddressSanitizer)
        QSKIP("the memory bound cannot be set for a tool built with AddressSanitizer");
    QFETCH(QStringList, arguments);
    SafeDocument document;
    QCOMPARE(SafeDocument::ParseUtf8("<Wallet><Cards/></Wallet>", &document), DomCode::Ok);
    const QString written = m_files.filePath(QStringLiteral("small.cfl"));
    QVERIFY(SaveSafeFile(document, written,
                         SafeKey::ForNewPassword(kPassword, StrongParameters::Fresh(8, 1)).value())
                .Ok());
    QFile file(written);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray safe = file.readAll();
    qToLittleEndian<quint32>(StrongParameters::kMostMemoryKiB,
                             safe.data() + StrongCodec::kMemoryOffset);
    const QString path = Write(QStringLiteral("greedy.cfl"), safe);
    for (QString &argument : arguments) {
        if (argument == QLatin1String("@"))
            argument = path;
    }
    const Outcome outcome = RunTool(arguments, kStartUpMemoryKiB);
    QCOMPARE(outcome.error, QStringLiteral("coffrel-cli: not enough memory\n"));
    QCOMPARE(outcome.code, int(ExitCode::OutOfMemory));
    QFile after(path);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), safe);
}

// A good safe of 100,000 cards, run under growing bounds on the tool's address space: each
// command either succeeds or says "not enough memory" with its own exit code, whatever step
// the memory ran out in; never that the safe is not one, and the file stays as it was.
void TestHostileFiles::lackOfMemoryIsNeverDamage_data()
{
    QTest::addColumn<bool>("strong");
    QTest::addColumn<QStringList>("arguments"); // "@" the safe
    const QList<QStringList> commands = {
        {"export", "@"},
        {"export", "@", "--csv"},
        {"ls", "@"},
        {"ls", "@", "--json"},
        {"search", "@", "pw-77", "--values"},
        {"search", "@", "Card 7", "--json"},
        {"set", "@", "All/Card 5", "Password", "new"},
    };
    for (const bool strong : {false, true}) {
        for (const QStringList &command : commands) {
            QTest::addRow("%s, %s", strong ? "strong" : "fixed",
                          qPrintable(command.join(QLatin1Char(' '))))
                << strong << command;
        }
    }
}

void TestHostileFiles::lackOfMemoryIsNeverDamage()
{
    if (kAddressSanitizer)
        QSKIP("the memory bound cannot be set for a tool built with AddressSanitizer");
    QFETCH(bool, strong);
    QFETCH(QStringList, arguments);
    QByteArray xml = "<Wallet Version=\"1.0\"><Cards><Category Name=\"All\" Descr=\"\">";
    for (int card = 0; card < 100000; ++card) {
        const QByteArray number = QByteArray::number(card);
        xml += "<Card Name=\"Card " + number + "\"><Value Name=\"Login\">user" + number
               + "@example.com</Value><Value Name=\"Password\">pw-" + number
               + "-value</Value></Card>";
    }
    xml += "</Category></Cards></Wallet>";
    SafeDocument document;
    QCOMPARE(SafeDocument::ParseUtf8(xml, &document), DomCode::Ok);
    const QString path = m_files.filePath(QStringLiteral("large.cfl"));
    const SaveResult saved
        = strong ? SaveSafeFile(
              document, path,
              SafeKey::ForNewPassword(kPassword, StrongParameters::Fresh(8, 1)).value())
                 : SaveSafeFile(document, path, SafeKey::Legacy(kPassword));
    QVERIFY(saved.Ok());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    for (QString &argument : arguments) {
        if (argument == QLatin1String("@"))
            argument = path;
    }
    for (int memoryMiB = 75; memoryMiB <= 195; memoryMiB += 15) {
        const Outcome outcome = RunTool(arguments, memoryMiB * 1024);
        // Too little to load the tool's libraries is the loader's failure, not the tool's.
        if (outcome.error.contains(QStringLiteral("error while loading shared libraries")))
            continue;
        const QString context = QStringLiteral("%1 MiB: exit %2, %3")
                                    .arg(memoryMiB)
                                    .arg(outcome.code)
                                    .arg(outcome.error);
        QVERIFY2(outcome.code == 0
                     || (outcome.code == int(ExitCode::OutOfMemory)
                         && outcome.error == QStringLiteral("coffrel-cli: not enough memory\n")),
                 qPrintable(context));
        if (outcome.code != 0) {
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), before);
            file.close();
        }
    }
}

// A change that would nest the safe deeper than it may be is refused, in either format and
// by every command that can nest: the file stays as it was and opens.
void TestHostileFiles::changeNestingTooDeepWritesNothing_data()
{
    QTest::addColumn<QStringList>("arguments"); // "@" the safe, "@deepest" its deepest path
    QTest::addColumn<bool>("strong");
    const QStringList addCategory{"add-category", "@", "@deepest", "d"};
    const QStringList move{"mv", "@", "c", "Top"};
    QTest::newRow("add-category at the bottom") << addCategory << false;
    QTest::newRow("add-card at the bottom")
        << QStringList{"add-card", "@", "@deepest", "d", "--template", "Login"} << false;
    QTest::newRow("mv the chain under a category") << move << false;
    QTest::newRow("strong safe: add-category at the bottom") << addCategory << true;
    QTest::newRow("strong safe: mv the chain under a category") << move << true;
    QTest::newRow("import --csv of a deeper group")
        << QStringList{"import", "--csv", "@csv", "@"} << false;
}

void TestHostileFiles::changeNestingTooDeepWritesNothing()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, strong);
    const QString path = m_files.filePath(QStringLiteral("deepest.cfl"));
    QFile::remove(path);
    if (arguments.first() == QLatin1String("import")) {
        const QString group = QStringLiteral("Root/") + DeepestPath() + QStringLiteral("/c");
        const QByteArray csv = "\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\","
                               "\"TOTP\",\"Icon\",\"Last Modified\",\"Created\"\n\""
                               + group.toUtf8()
                               + "\",\"t\",\"\",\"\",\"\",\"\",\"\",\"0\",\"\",\"\"\n";
        arguments.replace(arguments.indexOf(QStringLiteral("@csv")),
                          Write(QStringLiteral("deep.csv"), csv));
    } else {
        SafeDocument document;
        QCOMPARE(SafeDocument::ParseUtf8(DeepestSafeText(), &document), DomCode::Ok);
        const SafeKey key
            = strong ? SafeKey::ForNewPassword(kPassword, StrongParameters::Fresh(8, 1)).value()
                     : SafeKey::Legacy(kPassword);
        QVERIFY(SaveSafeFile(document, path, key).Ok());
    }
    QFile before(path);
    const QByteArray bytes = before.open(QIODevice::ReadOnly) ? before.readAll() : QByteArray();
    before.close();
    arguments.replace(arguments.indexOf(QStringLiteral("@")), path);
    if (const qsizetype deepest = arguments.indexOf(QStringLiteral("@deepest")); deepest >= 0)
        arguments.replace(deepest, DeepestPath());

    const Outcome changed = RunTool(arguments, kToolMemoryKiB);
    QCOMPARE(changed.code, int(ExitCode::NotSafe));
    QVERIFY2(changed.error.contains(QStringLiteral(" would nest categories deeper than 1000 "
                                                   "levels, more than a safe may hold; nothing "
                                                   "was written")),
             qPrintable(changed.error));
    QFile after(path);
    QCOMPARE(after.open(QIODevice::ReadOnly) ? after.readAll() : QByteArray(), bytes);
    if (!bytes.isEmpty())
        QCOMPARE(OpenSafeFile(path, kPassword).error, OpenError::None);
}

QTEST_GUILESS_MAIN(TestHostileFiles)
#include "tst_HostileFiles.moc"
