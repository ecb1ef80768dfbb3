#include "security/SecretMemory.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <sys/prctl.h>

// The start of both programs: no core file and no other process can see their secrets.
class TestSecretMemory : public QObject
{
    Q_OBJECT

private slots:
    void coreDumpsAreOff();
    void sharedBuffersAreOnlyLetGo();
};

void TestSecretMemory::coreDumpsAreOff()
{
    QVERIFY(KeepSecretsInProcess());
    QFile limits(QStringLiteral("/proc/self/limits"));
    QVERIFY(limits.open(QIODevice::ReadOnly));
    const QRegularExpression coreLine(QStringLiteral("^Max core file size\\s+(\\S+)\\s+(\\S+)"),
                                      QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = coreLine.match(QString::fromLatin1(limits.readAll()));
    QVERIFY(match.hasMatch());
    QCOMPARE(match.captured(1), QStringLiteral("0")); // soft limit
    QCOMPARE(match.captured(2), QStringLiteral("0")); // hard limit: cannot be raised again
    QCOMPARE(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
}

// Another holder of the same text keeps it: wiping one copy must not blank the other.
void TestSecretMemory::sharedBuffersAreOnlyLetGo()
{
    QByteArray bytes = QByteArray("card number 4111");
    QByteArray copy = bytes;
    WipeBytes(copy);
    QVERIFY(copy.isEmpty());
    QCOMPARE(bytes, QByteArray("card number 4111"));

    QString text = QStringLiteral("password");
    text.detach();
    QString other = text;
    WipeText(other);
    QVERIFY(other.isEmpty());
    QCOMPARE(text, QStringLiteral("password"));
    WipeText(text);
    QVERIFY(text.isEmpty());
}

QTEST_GUILESS_MAIN(TestSecretMemory)
#include "tst_SecretMemory.moc"
