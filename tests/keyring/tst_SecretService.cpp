/*
 * Drives a SecretServiceProvider over the session bus with real client programs and checks both
 * what the clients print and what ends up in the SafeSession behind it. Each test, and each data
 * row, gets a new safe and a newly started provider from init, and cleanup takes them down again.
 * The provider lives in this process, so every client run has to keep the event loop turning;
 * RunClient does that, and SecretTool, Python, Store and Lookup all go through it. The tests then
 * look at the session directly, by its document, its undo steps and its locked and changed states,
 * to prove that a client's answer matches the stored data.
 */
#include "document/DocumentAccess.h"
#include "document/Schema.h"
#include "keyring/KeyringTexts.h"
#include "keyring/SecretServiceProvider.h"
#include "session/SafeSession.h"

#include <QDBusConnection>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Shared by every safe made here, and by the tests that unlock or reopen one, so they must all use
// this constant.
const QString kPassword = QStringLiteral("keyring-test");

struct ClientRun
{
    // Stays -1 for a client that crashed, since its exit code then means nothing and a 0 would
    // read as success.
    int exitCode = -1;
    QString output;
    QString errors; // secret-tool tells the attributes it finds here
};

// Runs a client to its end while the keyring goes on answering.
ClientRun RunClient(const QString &program, const QStringList &arguments,
                    const QByteArray &input = {})
{
    // QProcess::waitForFinished would block this thread, and the provider, which answers on the
    // same thread, could not reply: client and test would wait for each other. A nested event loop
    // lets D-Bus calls, prompts and confirmations be handled while the client runs.
    QProcess process;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // A client that cannot be started never emits finished, so the loop has to end on an error as
    // well.
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    process.start(program, arguments);
    // The input may be written before the program is up: QProcess buffers it. Closing the channel
    // afterwards sends the end of file once the buffer is written, which a client that reads its
    // secret from standard input waits for.
    process.write(input);
    process.closeWriteChannel();
    // A start can fail inside start() itself. The quit signal has then come before the loop runs
    // and is lost, so entering exec() would hang for good.
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    // The output is read only after the loop has ended, so it is whole. Both streams are decoded
    // as UTF-8, which the accented secrets and labels need.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// The program is found through PATH. Input is the secret for "store"; the other commands leave it
// empty and get an end of file at once.
ClientRun SecretTool(const QStringList &arguments, const QByteArray &input = {})
{
    return RunClient(QStringLiteral("secret-tool"), arguments, input);
}

// The script's path comes from the build as COFFREL_SECRET_CLIENT. Its first argument is the
// session algorithm, "dh" or "plain", so the client names used in the tests double as that
// argument.
ClientRun Python(const QString &algorithm, const QStringList &arguments)
{
    return RunClient(QStringLiteral("/usr/bin/python3"),
                     QStringList{QStringLiteral(COFFREL_SECRET_CLIENT), algorithm} + arguments);
}

// Stores with one client: label, secret, then attributes "key value" pairs.
ClientRun Store(const QString &client, const QString &label, const QString &secret,
                const QStringList &attributes)
{
    // The two clients take the same data in different shapes. secret-tool wants names and values
    // as separate arguments and the secret on standard input; the Python client wants the secret
    // as an argument and each attribute as one "name=value".
    if (client == QLatin1String("secret-tool"))
        return SecretTool(QStringList{QStringLiteral("store"), QStringLiteral("--label=") + label}
                              + attributes,
                          secret.toUtf8());
    QStringList pairs;
    // Steps over names and values together: {"service", "mail", "user", "ann"} becomes
    // "service=mail" and "user=ann". The bound on i + 1 keeps the value's index inside the list.
    for (int i = 0; i + 1 < attributes.size(); i += 2)
        pairs << attributes[i] + QLatin1Char('=') + attributes[i + 1];
    return Python(client, QStringList{QStringLiteral("store"), label, secret} + pairs);
}

// The secrets one client finds for the attributes, one a line.
ClientRun Lookup(const QString &client, const QStringList &attributes)
{
    // Same split as in Store: flat arguments for secret-tool, joined pairs for Python. Callers
    // therefore pass a flat list of names and values whichever client they choose.
    if (client == QLatin1String("secret-tool"))
        return SecretTool(QStringList{QStringLiteral("lookup")} + attributes);
    QStringList pairs;
    for (int i = 0; i + 1 < attributes.size(); i += 2)
        pairs << attributes[i] + QLatin1Char('=') + attributes[i + 1];
    return Python(client, QStringList{QStringLiteral("lookup")} + pairs);
}

} // namespace

// The keyring on a bus of the test's own, with the real clients: secret-tool (libsecret,
// encrypted session) and a Python client in both an encrypted and a plain session.
class tst_SecretService : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void ClientsStoreAndFindEachOthersSecrets_data();
    void ClientsStoreAndFindEachOthersSecrets();
    void StoringAgainReplacesTheSecretAndUndoes();
    void SearchListsAndClearDeletes();
    void ALockedSafeRefusesUntilThePromptUnlocksIt();
    void AClientLocksTheSafe();
    void EachProgramIsAskedBeforeItsFirstRead();
    void StoredSecretsAreInTheSavedSafe();
    void ANameOwnedByAnotherProgramIsLeftToIt();
    void WhatASafeCannotStoreIsRefused_data();
    void WhatASafeCannotStoreIsRefused();

private:
    // Declared first, so it is destroyed last: the folder is removed only after the session and
    // provider that work with files in it are gone.
    QTemporaryDir m_folder;
    QString m_path;
    std::unique_ptr<SafeSession> m_session;
    // Built on a reference to *m_session, so it must go before the session does. The order of the
    // members gives that on destruction, and cleanup keeps to the same order.
    std::unique_ptr<SecretServiceProvider> m_provider;
};

// A failure here makes Qt Test skip all the tests, which is wanted: without a session bus or a
// folder each of them would fail for a reason of no interest.
void tst_SecretService::initTestCase()
{
    QVERIFY(QDBusConnection::sessionBus().isConnected());
    QVERIFY(m_folder.isValid());
    m_path = m_folder.filePath(QStringLiteral("keyring.cfl"));
}

void tst_SecretService::init()
{
    // The path is the same for every test, so the file of the previous one is removed before a new
    // safe is made there.
    QFile::remove(m_path);
    m_session = std::make_unique<SafeSession>();
    QVERIFY(m_session->NewSafe(m_path, kPassword, kDefaultCodePage));
    // A new provider also forgets the callbacks, the save setting and the programs allowed by the
    // test before.
    m_provider = std::make_unique<SecretServiceProvider>(*m_session, QDBusConnection::sessionBus());
    QString owner;
    // Start reports false when the bus name is taken, so this also shows that the provider of the
    // previous test has let go of it.
    QVERIFY(m_provider->Start(KeyringTexts::kDefaultCategory, &owner));
}

void tst_SecretService::cleanup()
{
    // The provider goes first, while the session it refers to still exists.
    m_provider.reset();
    m_session.reset();
}

void tst_SecretService::ClientsStoreAndFindEachOthersSecrets_data()
{
    QTest::addColumn<QString>("storer");
    QTest::addColumn<QString>("finder");
    const QString tool = QStringLiteral("secret-tool"), dh = QStringLiteral("dh"),
                  plain = QStringLiteral("plain");
    // Not every pairing is run, but each of the three clients stores in at least one row and finds
    // in at least one, so both directions of each session kind are covered.
    QTest::newRow("secret-tool to secret-tool") << tool << tool;
    QTest::newRow("secret-tool to encrypted") << tool << dh;
    QTest::newRow("encrypted to plain") << dh << plain;
    QTest::newRow("plain to secret-tool") << plain << tool;
}

void tst_SecretService::ClientsStoreAndFindEachOthersSecrets()
{
    QFETCH(QString, storer);
    QFETCH(QString, finder);
    // The accented letter takes two bytes in UTF-8 and the spaces would split a badly passed
    // argument, so a wrong encoding or a cut text shows up.
    const QString secret = QStringLiteral("s3cr\u00e9t with spaces");
    const QStringList attributes{QStringLiteral("service"), QStringLiteral("mail"),
                                 QStringLiteral("user"), QStringLiteral("ann")};
    QCOMPARE(Store(storer, QStringLiteral("Mail of Ann"), secret, attributes).exitCode, 0);
    // Saving at once is not switched on here, so a store only changes the open document.
    QVERIFY(m_session->IsChanged());

    const ClientRun found = Lookup(finder, attributes);
    QCOMPARE(found.exitCode, 0);
    // Trimmed because the clients need not agree on a newline after the secret; the Python client
    // prints one.
    QCOMPARE(found.output.trimmed(), secret);
    // One attribute finds it too; another text finds nothing.
    QCOMPARE(Lookup(finder, {QStringLiteral("user"), QStringLiteral("ann")}).output.trimmed(),
             secret);
    QCOMPARE(Lookup(finder, {QStringLiteral("user"), QStringLiteral("bob")}).output.trimmed(),
             QString());

    // The card: named by the label, in the keyring's category, the attributes as values.
    const NodeHandle category
        = FindChildElement(CardsElement(m_session->Document()).Children(), Schema::kCategoryElement,
                           Schema::kNameAttribute, KeyringTexts::kDefaultCategory);
    // Checked before the children are read, since a null handle means that the store did not make
    // the category.
    QVERIFY(!category.IsNull());
    // Takes the first card of the category, which is the right one because the safe was new and
    // only one store has run.
    const NodeHandle card = FindChildElement(category.Children(), Schema::kCardElement);
    QCOMPARE(NameOf(card), QStringLiteral("Mail of Ann"));
    // The secret sits among the card's values beside the attributes, under the schema's password
    // name. That is why an attribute may not bear that name, as WhatASafeCannotStoreIsRefused
    // checks.
    QCOMPARE(CardValueText(card, Schema::kPasswordValue), secret);
    QCOMPARE(CardValueText(card, QStringLiteral("service")), QStringLiteral("mail"));
    QCOMPARE(CardValueText(card, QStringLiteral("user")), QStringLiteral("ann"));
}

void tst_SecretService::StoringAgainReplacesTheSecretAndUndoes()
{
    // Both stores use this same set, which is what makes the second a replacement. They come from
    // different clients, so the match cannot rest on who stored the first.
    const QStringList attributes{QStringLiteral("host"), QStringLiteral("git.example.org")};
    QCOMPARE(Store(QStringLiteral("secret-tool"), QStringLiteral("Git"), QStringLiteral("one"),
                   attributes)
                 .exitCode,
             0);
    QCOMPARE(Store(QStringLiteral("dh"), QStringLiteral("Git"), QStringLiteral("two"), attributes)
                 .exitCode,
             0);
    // Compared untrimmed: exactly one line means that one item matches, so the second store did
    // not add a card beside the first.
    QCOMPARE(Lookup(QStringLiteral("dh"), attributes).output, QStringLiteral("two\n"));
    // Each store is a step of its own: undo brings the first secret back.
    QVERIFY(m_session->Undo());
    QCOMPARE(Lookup(QStringLiteral("secret-tool"), attributes).output.trimmed(),
             QStringLiteral("one"));
    // The second undo takes back the first store. Nothing matches then, and secret-tool says so
    // with exit code 1.
    QVERIFY(m_session->Undo());
    QCOMPARE(Lookup(QStringLiteral("secret-tool"), attributes).exitCode, 1);
}

void tst_SecretService::SearchListsAndClearDeletes()
{
    const QString tool = QStringLiteral("secret-tool");
    // The two items share kind=wifi but differ in ssid. The shared attribute lets one search find
    // both, while the different one keeps the second store from replacing the first.
    QCOMPARE(Store(tool, QStringLiteral("Wi-Fi home"), QStringLiteral("w1"),
                   {QStringLiteral("kind"), QStringLiteral("wifi"), QStringLiteral("ssid"),
                    QStringLiteral("home")})
                 .exitCode,
             0);
    QCOMPARE(Store(tool, QStringLiteral("Wi-Fi work"), QStringLiteral("w2"),
                   {QStringLiteral("kind"), QStringLiteral("wifi"), QStringLiteral("ssid"),
                    QStringLiteral("work")})
                 .exitCode,
             0);
    const ClientRun search = SecretTool({QStringLiteral("search"), QStringLiteral("--all"),
                                         QStringLiteral("kind"), QStringLiteral("wifi")});
    QCOMPARE(search.exitCode, 0);
    // Looked for line by line in both streams together, because secret-tool splits its report
    // between them and the order of the items is not fixed here.
    for (const QString &line :
         {QStringLiteral("label = Wi-Fi home"), QStringLiteral("label = Wi-Fi work"),
          QStringLiteral("secret = w1"), QStringLiteral("secret = w2"),
          QStringLiteral("attribute.ssid = work")})
        QVERIFY2((search.output + search.errors).contains(line), qPrintable(search.output));

    // Only ssid is given, so one item matches and the other must survive the deletion.
    QCOMPARE(SecretTool({QStringLiteral("clear"), QStringLiteral("ssid"), QStringLiteral("home")})
                 .exitCode,
             0);
    QCOMPARE(Lookup(tool, {QStringLiteral("ssid"), QStringLiteral("home")}).exitCode, 1);
    QCOMPARE(Lookup(tool, {QStringLiteral("ssid"), QStringLiteral("work")}).output.trimmed(),
             QStringLiteral("w2"));
    // Clearing is one undo step too: a single undo brings the deleted card back with its secret.
    QVERIFY(m_session->Undo());
    QCOMPARE(Lookup(tool, {QStringLiteral("ssid"), QStringLiteral("home")}).output.trimmed(),
             QStringLiteral("w1"));
}

void tst_SecretService::ALockedSafeRefusesUntilThePromptUnlocksIt()
{
    const QStringList attributes{QStringLiteral("app"), QStringLiteral("chat")};
    QCOMPARE(
        Store(QStringLiteral("plain"), QStringLiteral("Chat"), QStringLiteral("c1"), attributes)
            .exitCode,
        0);
    // Locked from the test's side, so the lookup and the store that follow meet a provider that is
    // running over a closed safe. With no unlock request set yet, they must come back without a
    // secret and without success.
    QVERIFY(m_session->Lock());
    QCOMPARE(Lookup(QStringLiteral("plain"), attributes).output, QString());
    QVERIFY(Store(QStringLiteral("plain"), QStringLiteral("Other"), QStringLiteral("x"),
                  {QStringLiteral("app"), QStringLiteral("other")})
                .exitCode
            != 0);

    // The client's unlock raises the window's prompt; here the password is given at once.
    int asked = 0;
    // Called from inside RunClient's event loop, while the client still waits for its prompt. It
    // holds references to locals of this test and the provider keeps it after the test returns, so
    // nothing may ask for an unlock between here and cleanup. A failed QCOMPARE leaves only the
    // lambda, but still marks the test as failed.
    m_provider->SetUnlockRequest([&] {
        ++asked;
        QCOMPARE(m_session->Unlock(kPassword).error, StoreError::None);
    });
    QCOMPARE(Python(QStringLiteral("dh"), {QStringLiteral("unlock")}).output,
             QStringLiteral("unlocked\n"));
    // One unlock by a client must raise one prompt, not one for each call the client makes on the
    // way.
    QCOMPARE(asked, 1);
    QCOMPARE(Lookup(QStringLiteral("dh"), {QStringLiteral("app=chat")}).output,
             QStringLiteral("c1\n"));
}

void tst_SecretService::AClientLocksTheSafe()
{
    QCOMPARE(Python(QStringLiteral("dh"), {QStringLiteral("lock")}).exitCode, 0);
    // Read from the session itself, so the lock is proved in the safe and not just by the client's
    // exit code.
    QVERIFY(m_session->IsLocked());
}

void tst_SecretService::EachProgramIsAskedBeforeItsFirstRead()
{
    const QStringList attributes{QStringLiteral("id"), QStringLiteral("7")};
    // Stored before the confirmation is set, so this run leaves no entry in askedFor and the
    // counts below are of the lookups alone.
    QCOMPARE(Store(QStringLiteral("secret-tool"), QStringLiteral("Seven"), QStringLiteral("s7"),
                   attributes)
                 .exitCode,
             0);
    QStringList askedFor;
    bool answer = false;
    // Replies before returning, with whatever answer holds at that moment: it is captured by
    // reference, so the test changes the reply by setting the variable between two lookups.
    m_provider->SetConfirmation([&](const QString &program, std::function<void(bool)> reply) {
        askedFor << program;
        reply(answer);
    });
    // A refusal gives the client no secret, and it is not remembered: the next lookup by the same
    // program asks again.
    QVERIFY(Lookup(QStringLiteral("secret-tool"), attributes).output.isEmpty());
    answer = true;
    QCOMPARE(Lookup(QStringLiteral("secret-tool"), attributes).output.trimmed(),
             QStringLiteral("s7"));
    // Allowed once, the program is not asked again in this run; another program is.
    QCOMPARE(Lookup(QStringLiteral("secret-tool"), attributes).output.trimmed(),
             QStringLiteral("s7"));
    // Three lookups, two questions: refused, then allowed, then not asked. Each lookup is a new
    // process, so the permission belongs to the program and not to one connection.
    QCOMPARE(askedFor, QStringList({QStringLiteral("secret-tool"), QStringLiteral("secret-tool")}));
    QCOMPARE(Lookup(QStringLiteral("plain"), attributes).output.trimmed(), QStringLiteral("s7"));
    QCOMPARE(askedFor.size(), 3);
    // The Python client goes by its interpreter's name, not by the script's.
    QCOMPARE(askedFor.last(), QStringLiteral("python3"));
}

void tst_SecretService::StoredSecretsAreInTheSavedSafe()
{
    // With this set a store is written to the file as part of the request, so the session has no
    // unsaved change once the client has ended.
    m_provider->SetSaveAtOnce(true);
    QCOMPARE(Store(QStringLiteral("dh"), QStringLiteral("Saved"), QStringLiteral("kept"),
                   {QStringLiteral("where"), QStringLiteral("disk")})
                 .exitCode,
             0);
    QVERIFY(!m_session->IsChanged());
    // A second session reads the file from disk, so what it finds cannot come from the first
    // session's memory.
    SafeSession reopened;
    QVERIFY(reopened.Open(m_path, kPassword, kDefaultCodePage).Ok());
    QVERIFY(reopened.Document().XmlText().contains(QStringLiteral("kept")));
    QVERIFY(reopened.Document().XmlText().contains(QStringLiteral("where")));
}

void tst_SecretService::ANameOwnedByAnotherProgramIsLeftToIt()
{
    SafeSession other;
    QVERIFY(
        other.NewSafe(m_folder.filePath(QStringLiteral("other.cfl")), kPassword, kDefaultCodePage));
    // Needs a connection of its own. The shared session connection already owns the name through
    // m_provider, and the bus tells owners apart by connection.
    SecretServiceProvider second(other, QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                                      QStringLiteral("second")));
    QString owner;
    QVERIFY(!second.Start(KeyringTexts::kDefaultCategory, &owner));
    QVERIFY(!second.IsRunning());
    QFile comm(QStringLiteral("/proc/self/comm"));
    QVERIFY(comm.open(QIODevice::ReadOnly));
    // The name's owner is this very process, so the expected program name is its own. Reading it
    // from the kernel gives the same text even if the name was cut to the 15 characters Linux
    // keeps; trimming drops the final newline.
    QCOMPARE(owner, QString::fromUtf8(comm.readAll()).trimmed());
    // Qt keeps a named connection in its own list until it is disconnected by that name.
    QDBusConnection::disconnectFromBus(QStringLiteral("second"));
}

void tst_SecretService::WhatASafeCannotStoreIsRefused_data()
{
    QTest::addColumn<QString>("client");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input"); // secret-tool's secret
    // The text the client must show. An empty one marks a row that has to be accepted.
    QTest::addColumn<QString>("error");
    const QString plain = QStringLiteral("plain");
    const QString tail = QStringLiteral(", which a safe cannot store.");
    // The secret travels as hex, because a command line argument cannot hold a NUL and bytes that
    // are not UTF-8 might not survive as text: "6f6b" is "ok".
    const auto create = [](const char *label, const char *hex, const QStringList &pairs) {
        return QStringList{QStringLiteral("create"), QString::fromUtf8(label),
                           QString::fromLatin1(hex)}
               + pairs;
    };
    const QStringList two{QStringLiteral("id=2")};
    // Positions in the messages count from 1: "Bank" fills characters 1 to 4, so the escape is the
    // fifth.
    QTest::newRow("label with an escape")
        << plain << create("Bank\x1b[2J", "6f6b", two) << QByteArray()
        << QStringLiteral("The label holds U+001B at character 5") + tail;
    QTest::newRow("attribute with a bell")
        << plain << create("Bank", "6f6b", {QStringLiteral("id=2"), QStringLiteral("user=a\x07")})
        << QByteArray()
        << QStringLiteral("The attribute \"user\" holds U+0007 at character 2") + tail;
    // The message has to quote a name that itself holds the bad character, so it shows it in
    // escaped form and not raw.
    QTest::newRow("attribute name with a control character")
        << plain << create("Bank", "6f6b", {QStringLiteral("u\x01=x")}) << QByteArray()
        << QStringLiteral("The name of the attribute \"u\\u0001\" holds U+0001 at character 2")
               + tail;
    QTest::newRow("attribute without a name")
        << plain << create("Bank", "6f6b", {QStringLiteral("=x")}) << QByteArray()
        << QStringLiteral("An attribute has no name.");
    QTest::newRow("attribute named as the secret")
        << plain << create("Bank", "6f6b", {QStringLiteral("Password=x")}) << QByteArray()
        << QStringLiteral("The attribute name \"Password\" is the secret's own.");
    QTest::newRow("secret with NUL")
        << plain << create("Bank", "6100", two) << QByteArray()
        << QStringLiteral("The secret holds U+0000 at character 2") + tail;
    // Characters are counted as code points. The first four bytes are one character that takes two
    // UTF-16 units, and the next three are U+FFFE, so it is at 2; counting QChars would give 3.
    QTest::newRow("secret U+FFFE after a pair")
        << plain << create("Bank", "f09f9491efbfbe", two) << QByteArray()
        << QStringLiteral("The secret holds U+FFFE at character 2") + tail;
    // The byte FF never occurs in UTF-8, so the secret cannot be decoded at all and gets a message
    // without a position.
    QTest::newRow("secret not UTF-8")
        << plain << create("Bank", "61ff", two) << QByteArray() << KeyringTexts::kNotText;
    QTest::newRow("secret-tool secret with an escape")
        << QStringLiteral("secret-tool")
        << QStringList{QStringLiteral("store"), QStringLiteral("--label=Tool"),
                       QStringLiteral("id"), QStringLiteral("2")}
        << QByteArray("a\x1b[2J")
        << QStringLiteral("The secret holds U+001B at character 2") + tail;
    // The rows that change an item all name id=1, the attribute of the card that the test stores
    // beforehand.
    QTest::newRow("new secret with a backspace")
        << plain
        << QStringList{QStringLiteral("set-secret"), QStringLiteral("08"), QStringLiteral("id=1")}
        << QByteArray() << QStringLiteral("The secret holds U+0008 at character 1") + tail;
    // A C1 control character is XML, and goes in as it came.
    QTest::newRow("new label with C1 control")
        << plain
        << QStringList{QStringLiteral("set-label"), QStringLiteral("Kept\u0085"),
                       QStringLiteral("id=1")}
        << QByteArray() << QString();
    QTest::newRow("new label with U+FFFF")
        << plain
        << QStringList{QStringLiteral("set-label"), QStringLiteral("K\uFFFF"),
                       QStringLiteral("id=1")}
        << QByteArray() << QStringLiteral("The label holds U+FFFF at character 2") + tail;
    QTest::newRow("new attributes with a vertical tab")
        << plain
        << QStringList{QStringLiteral("set-attributes"), QStringLiteral("id=1"),
                       QStringLiteral("id=1"), QStringLiteral("note=\x0b")}
        << QByteArray()
        << QStringLiteral("The attribute \"note\" holds U+000B at character 1") + tail;
}

// A label, attribute or secret the safe cannot keep exactly is refused with the reason,
// and the safe is left as it was: nothing is stored, cut short or replaced.
void tst_SecretService::WhatASafeCannotStoreIsRefused()
{
    QFETCH(QString, client);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QString, error);
    // Gives the changing rows a card to work on, and makes the snapshot below hold something that
    // a wrongly accepted request could damage.
    QCOMPARE(Store(QStringLiteral("plain"), QStringLiteral("Kept"), QStringLiteral("k"),
                   {QStringLiteral("id"), QStringLiteral("1")})
                 .exitCode,
             0);
    const QString before = m_session->Document().XmlText();
    // The error column is not passed on; the client's own name decides which tool runs, and only
    // secret-tool gets input.
    const ClientRun run = client == QLatin1String("secret-tool") ? SecretTool(arguments, input)
                                                                 : Python(client, arguments);
    if (error.isEmpty()) {
        // What a safe can store goes in exactly, a C1 control character too.
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(Python(QStringLiteral("plain"), {QStringLiteral("lookup"), QStringLiteral("id=1")})
                     .output,
                 QStringLiteral("k\n"));
        // Relies on the accepted row having its new label as the second argument. Another accepted
        // row must keep its stored text in that place.
        QVERIFY(m_session->Document().XmlText().contains(arguments.at(1)));
        return;
    }
    QVERIFY2(run.exitCode != 0, qPrintable(run.output));
    QVERIFY2(run.errors.contains(error), qPrintable(run.errors));
    // The D-Bus error name is looked for with the Python client only; for secret-tool the text of
    // the message has to do.
    if (client != QLatin1String("secret-tool"))
        QVERIFY2(run.errors.contains(SecretBus::kInvalidArgsError), qPrintable(run.errors));
    // The whole document is compared, so a half-made card, an emptied value or a new category from
    // a refused request would all show.
    QCOMPARE(m_session->Document().XmlText(), before);
}

// Gives a QCoreApplication, which the event loops, processes and D-Bus need, without needing a
// display.
QTEST_GUILESS_MAIN(tst_SecretService)
#include "tst_SecretService.moc"
