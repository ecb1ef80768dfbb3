// What a locked safe leaves in the process: its text, and every value in it, must be in no
// byte of memory the process can read, freed heap blocks and the stack's unused part
// included, since freed memory keeps what it held.
#include "document/DocumentAccess.h"
#include "document/Schema.h"
#include "security/SecretMemory.h"
#include "session/SafeSession.h"
#include "storage/SafeFile.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

const QString kPassword = QStringLiteral("Lock-Twice-77");

// The value looked for is only ever held masked by the test, so that the test's own copy
// is never found.
constexpr unsigned char kMask = 0x5A;

QByteArray Masked(const QByteArray &bytes)
{
    QByteArray masked = bytes;
    for (char &byte : masked)
        byte = char(byte ^ kMask);
    return masked;
}

// Where the masked needle sits unmasked in `data`.
bool HoldsUnmasked(const unsigned char *data, std::size_t size, const QByteArray &masked)
{
    const auto first = static_cast<unsigned char>(masked[0] ^ kMask);
    const std::size_t length = std::size_t(masked.size());
    const unsigned char *end = data + size;
    for (const unsigned char *at = data; std::size_t(end - at) >= length; ++at) {
        at = static_cast<const unsigned char *>(std::memchr(at, first, std::size_t(end - at)));
        if (!at || std::size_t(end - at) < length)
            return false;
        std::size_t matched = 1;
        while (matched < length
               && (at[matched] ^ kMask) == static_cast<unsigned char>(masked[int(matched)]))
            ++matched;
        if (matched == length)
            return true;
    }
    return false;
}

struct Region
{
    quint64 begin = 0;
    quint64 end = 0;
    QString name;
};

// The process's writable mappings: heap, stacks, anonymous memory, libraries' data.
std::vector<Region> WritableRegions()
{
    std::vector<Region> regions;
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return regions;
    const QList<QByteArray> lines = maps.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 5 || !fields[1].startsWith("rw"))
            continue;
        const QList<QByteArray> range = fields[0].split('-');
        Region region{range[0].toULongLong(nullptr, 16), range[1].toULongLong(nullptr, 16),
                      fields.size() > 5 ? QString::fromUtf8(fields[5]) : QStringLiteral("anon")};
        if (region.name != QStringLiteral("[vvar]") && region.name != QStringLiteral("[vsyscall]"))
            regions.push_back(region);
    }
    return regions;
}

// The names of the mappings whose bytes hold the masked needle unmasked.
QStringList RegionsHolding(const QByteArray &masked)
{
    QStringList holding;
    const int memory = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    if (memory < 0)
        return {QStringLiteral("(cannot read /proc/self/mem)")};
    constexpr std::size_t kChunk = 1 << 20;
    const std::size_t overlap = std::size_t(masked.size()) - 1;
    std::vector<unsigned char> chunk(kChunk + overlap);
    for (const Region &region : WritableRegions()) {
        for (quint64 at = region.begin; at < region.end; at += kChunk) {
            const std::size_t wanted
                = std::size_t(qMin<quint64>(kChunk + overlap, region.end - at));
            const ssize_t got = ::pread(memory, chunk.data(), wanted, off_t(at));
            if (got > 0 && HoldsUnmasked(chunk.data(), std::size_t(got), masked)) {
                holding << region.name;
                break;
            }
        }
    }
    ::close(memory);
    WipeMemory(chunk.data(), chunk.size());
    return holding;
}

// A value no other program or library holds: letters drawn now.
QByteArray DistinctValue()
{
    QByteArray value = "Vq";
    for (int letter = 0; letter < 30; ++letter)
        value += char('a' + QRandomGenerator::global()->bounded(26));
    return value;
}

// A safe of a few dozen cards, one of which holds the value as its password.
QByteArray SafeXml(const QByteArray &value)
{
    QByteArray xml = "<Wallet Version=\"1.0\"><Cards><Category Name=\"Internet\" Descr=\"\">";
    for (int card = 0; card < 40; ++card) {
        xml += "<Card Name=\"Site " + QByteArray::number(card) + "\"><Value Name=\"Login\">user"
               + QByteArray::number(card) + "</Value></Card>";
    }
    xml += "<Card Name=\"Bank\"><Value Name=\"Password\">" + value + "</Value></Card>";
    xml += "</Category></Cards></Wallet>";
    return xml;
}

} // namespace

class TestLockedMemory : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void lockedSafeLeavesNoValue_data();
    void lockedSafeLeavesNoValue();

private:
    // Writes the safe in the format and forgets every plain copy of the value.
    void WriteSafe(bool strong);
    void RenameFirstCard(SafeSession &session, const QString &name);

    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_path;
    QByteArray m_maskedValue;
};

void TestLockedMemory::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_path = m_folder->filePath(QStringLiteral("safe.cfl"));
}

void TestLockedMemory::WriteSafe(bool strong)
{
    WipedBytes value(DistinctValue());
    m_maskedValue = Masked(value.Bytes());
    WipedBytes xml(SafeXml(value.Bytes()));
    WipeBytes(value.Bytes());
    SafeDocument document;
    QCOMPARE(SafeDocument::ParseUtf8(xml.Bytes(), &document), DomCode::Ok);
    WipeBytes(xml.Bytes());
    if (strong) {
        const std::optional<SafeKey> key
            = SafeKey::ForNewPassword(kPassword, StrongParameters::Fresh(8, 1));
        QVERIFY(key);
        QVERIFY(SaveSafeFile(document, m_path, *key).Ok());
    } else {
        QVERIFY(SaveSafeFile(document, m_path, SafeKey::Legacy(kPassword)).Ok());
    }
}

void TestLockedMemory::RenameFirstCard(SafeSession &session, const QString &name)
{
    NodeHandle category = session.Document().RootNode().FirstChild().FirstChild();
    QCOMPARE(SetAttributeText(category.FirstChild(), Schema::kNameAttribute, name), DomCode::Ok);
    session.MarkChanged();
}

void TestLockedMemory::lockedSafeLeavesNoValue_data()
{
    QTest::addColumn<bool>("strong");
    QTest::addColumn<bool>("edit");
    QTest::newRow("strong, locked twice") << true << false;
    QTest::newRow("strong, edited and locked twice") << true << true;
    QTest::newRow("fixed, locked twice") << false << false;
    QTest::newRow("fixed, edited and locked twice") << false << true;
}

// Open, lock, unlock and lock again (each time after an edit when asked): while the safe is
// locked, no byte of the process holds the value.
void TestLockedMemory::lockedSafeLeavesNoValue()
{
    QFETCH(bool, strong);
    QFETCH(bool, edit);
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer maps terabytes of shadow memory and moves stack frames to the heap.
    QSKIP("the process's memory is not its own under AddressSanitizer");
#endif
    WriteSafe(strong);
    SafeSession session;
    QVERIFY(session.Open(m_path, kPassword, kDefaultCodePage).Ok());
    for (int round = 0; round < 2; ++round) {
        if (edit)
            RenameFirstCard(session, QStringLiteral("Renamed %1").arg(round));
        QVERIFY(session.Lock());
        const QStringList holding = RegionsHolding(m_maskedValue);
        QVERIFY2(holding.isEmpty(), qPrintable(QStringLiteral("value in ") + holding.join(u", ")));
        if (round == 0)
            QCOMPARE(session.Unlock(kPassword).error, StoreError::None);
    }
    // The value is there to be found: unlocked, the document holds it.
    QCOMPARE(session.Unlock(kPassword).error, StoreError::None);
    QVERIFY(!RegionsHolding(m_maskedValue).isEmpty());
}

QTEST_GUILESS_MAIN(TestLockedMemory)
#include "tst_LockedMemory.moc"
