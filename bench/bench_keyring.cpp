// The keyring answering secret-tool lookup with 10,000 cards in its category: the lookup
// against secret-tool asking a keyring that holds no card, both as child processes in turn.
// Run it on a bus of its own: dbus-run-session build/bench/coffrel-bench-keyring
#include "BenchReport.h"

#include "keyring/KeyringCollection.h"
#include "keyring/KeyringTexts.h"
#include "keyring/SecretServiceProvider.h"
#include "session/SafeSession.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kCardCount = 10000;
constexpr int kPairs = 15;
constexpr double kMostMilliseconds = 20;

double LookupMilliseconds(const QStringList &attributes)
{
    QProcess process;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral("secret-tool"),
                  QStringList{QStringLiteral("lookup")} + attributes);
    loop.exec();
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    SafeSession full, empty;
    if (!full.NewSafe(folder.filePath(QStringLiteral("full.cfl")), QStringLiteral("pw"),
                      kDefaultCodePage)
        || !empty.NewSafe(folder.filePath(QStringLiteral("empty.cfl")), QStringLiteral("pw"),
                          kDefaultCodePage))
        return 1;
    KeyringCollection cards(full, KeyringTexts::kDefaultCategory);
    for (int i = 0; i < kCardCount; ++i)
        (void)cards.Store(QStringLiteral("Card %1").arg(i),
                          {{QStringLiteral("service"), QStringLiteral("bench")},
                           {QStringLiteral("number"), QString::number(i)}},
                          QByteArray("secret ") + QByteArray::number(i), false);
    SecretServiceProvider provider(full, QDBusConnection::sessionBus());
    QString owner;
    if (!provider.Start(KeyringTexts::kDefaultCategory, &owner)) {
        std::fprintf(stderr, "the keyring's name is taken (%s): run under dbus-run-session\n",
                     qPrintable(owner));
        return 1;
    }
    const QStringList last{QStringLiteral("number"), QString::number(kCardCount - 1)};
    const QStringList none{QStringLiteral("number"), QStringLiteral("none")};
    QList<double> lookups, floors;
    for (int i = 0; i < kPairs; ++i) {
        lookups << LookupMilliseconds(last);
        floors << LookupMilliseconds(none);
    }
    provider.Stop();
    // The floor: secret-tool's own start and its session, with a keyring of no cards.
    SecretServiceProvider bare(empty, QDBusConnection::sessionBus());
    QList<double> bareLookups;
    if (bare.Start(KeyringTexts::kDefaultCategory, &owner))
        for (int i = 0; i < kPairs; ++i)
            bareLookups << LookupMilliseconds(last);
    const double lookup = Median(lookups);
    std::printf("secret-tool lookup, %d cards: median %.1f ms (no match %.1f ms, empty keyring "
                "%.1f ms)\n",
                kCardCount, lookup, Median(floors), Median(bareLookups));
    std::printf("%s lookup within %.0f ms: %.1f ms\n",
                lookup <= kMostMilliseconds ? "PASS" : "FAIL", kMostMilliseconds, lookup);
    return 0;
}
