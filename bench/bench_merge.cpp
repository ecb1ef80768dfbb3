// coffrel-bench-merge: diff and merge of two 10,000-card safes that differ in 1% of their
// cards, against opening the two. Comparing two copies must cost less than opening each
// once more. Then one card whose every value both copies changed, at three sizes: the
// merge must stay within three times opening that safe, however many values the card
// holds. It prints PASS or FAIL per target and always exits 0: timings vary between
// machines.
#include "BenchReport.h"
#include "BenchSafes.h"

#include "document/SafeDiff.h"
#include "document/SafeMerge.h"
#include "storage/SafeFile.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <vector>

namespace {

const QString kPassword = QStringLiteral("Bench Pässwort 1");
constexpr int kCardCount = 10000;
constexpr int kRepetitions = 5;
// One card in a hundred differs: a changed value, a deleted card or an added one in turn.
constexpr int kEveryNthCard = 100;

namespace Step {
const QString kOpenFirst = QStringLiteral("open the first safe");
const QString kOpenSecond = QStringLiteral("open the second safe");
const QString kDiff = QStringLiteral("diff (DiffSafes)");
const QString kTwoWay = QStringLiteral("two-way merge (MergeSafes)");
const QString kThreeWay = QStringLiteral("three-way merge, base = first");
const QString kOpenCard = QStringLiteral("open the safe of one card");
const QString kConflicts = QStringLiteral("three-way merge, every value in conflict");
const QString kCardDiff = QStringLiteral("diff of the card's copies");
} // namespace Step

// The values of the one-card safe, at each size measured.
const QList<int> kValueCounts{5000, 20000, 40000};

// A safe of one card holding `count` values, each text starting with `prefix`.
QByteArray OneCardXml(int count, const QByteArray &prefix)
{
    QByteArray xml = "<Wallet Version=\"1.0\"><Cards><Category Name=\"Big\" Descr=\"\">"
                     "<Card Name=\"Many\">";
    for (int value = 0; value < count; ++value) {
        const QByteArray number = QByteArray::number(value);
        xml += "<Value Name=\"Value " + number + "\">" + prefix + number + "</Value>";
    }
    return xml + "</Card></Category></Cards></Wallet>";
}

// Merges two copies of one card that each changed every value its own way.
void RunConflictBench(const QTemporaryDir &folder)
{
    BenchReport report(kValueCounts);
    for (const int count : kValueCounts) {
        SafeDocument base;
        SafeDocument ours;
        SafeDocument theirs;
        const QString path = folder.filePath(QStringLiteral("card-%1.cfl").arg(count));
        if (SafeDocument::ParseUtf8(OneCardXml(count, "base "), &base) != DomCode::Ok
            || SafeDocument::ParseUtf8(OneCardXml(count, "ours "), &ours) != DomCode::Ok
            || SafeDocument::ParseUtf8(OneCardXml(count, "theirs "), &theirs) != DomCode::Ok
            || !SaveSafeFile(base, path, SafeKey::Legacy(kPassword)).Ok()) {
            PrintLine(QStringLiteral("FAIL  cannot prepare the card of %1 values").arg(count));
            return;
        }
        const auto record = [&](const QString &step, const std::function<void()> &work) {
            report.Record(step, count, BestMilliseconds(kRepetitions, work));
        };
        record(Step::kOpenCard, [&] { static_cast<void>(OpenSafeFile(path, kPassword)); });
        record(Step::kConflicts, [&] { static_cast<void>(MergeSafes(base, ours, theirs)); });
        record(Step::kCardDiff, [&] { static_cast<void>(DiffSafes(ours, theirs)); });
    }
    PrintLine(QStringLiteral("\nOne card, every value changed in both copies (values)\n"));
    report.PrintTable();
    PrintLine(QString());
    for (const int count : kValueCounts) {
        report.CheckRatio(
            QStringLiteral("merge of %1 conflicting values vs opening the safe").arg(count),
            report.Milliseconds(Step::kConflicts, count),
            report.Milliseconds(Step::kOpenCard, count), 3.0);
    }
}

// Collects the cards in document order without recursion: down to the first child, else on to the
// next sibling, else up until a parent has one. The nodes are handles into the document and are
// valid only while it lives.
std::vector<pugi::xml_node> Cards(const SafeDocument &document)
{
    std::vector<pugi::xml_node> cards;
    const pugi::xml_node root = document.RootNode().Raw();
    for (pugi::xml_node node = root; node;) {
        if (std::string_view(node.name()) == "Card")
            cards.push_back(node);
        // A card is not entered, so the nodes inside it cost no steps and could not be listed as
        // cards themselves.
        if (node.first_child() && std::string_view(node.name()) != "Card") {
            node = node.first_child();
            continue;
        }
        // The climb stops at the root, whose own siblings lie outside the walk. Arriving there
        // means that everything below has been visited.
        while (node && node != root && !node.next_sibling())
            node = node.parent();
        if (!node || node == root)
            break;
        node = node.next_sibling();
    }
    return cards;
}

// The second copy: the first with every hundredth card changed, deleted or joined by a
// new one.
SafeDocument Changed(const SafeDocument &first)
{
    SafeDocument second = first.Copy();
    // The list is complete before the first edit, so added cards are not visited and removed ones
    // do not shift the count.
    const std::vector<pugi::xml_node> cards = Cards(second);
    for (size_t at = 0; at < cards.size(); at += kEveryNthCard) {
        pugi::xml_node card = cards[at];
        // Positions 0, 100 and 200 give a change, a deletion and an addition, and 300 begins again
        // with a change. Over 10,000 cards that makes 34, 33 and 33.
        switch ((at / kEveryNthCard) % 3) {
        case 0:
            // Only the first Value of the card changes. On a card without one, pugixml ignores the
            // call and the card stays the same.
            card.child("Value").text().set("changed on the other device");
            break;
        case 1:
            // The entry in cards is dead from here on; this is harmless only because the loop
            // never goes back to it.
            card.parent().remove_child(card);
            break;
        default: {
            // The new card is a full copy placed right after its model, and differs from it only
            // in the name.
            pugi::xml_node added = card.parent().insert_copy_after(card, card);
            added.attribute("Name").set_value("Added on the other device");
        }
        }
    }
    return second;
}

int RunBench()
{
    QTemporaryDir folder;
    SafeDocument first;
    if (!folder.isValid()
        || SafeDocument::ParseUtf8(BenchSafes::SafeXml(kCardCount), &first) != DomCode::Ok) {
        PrintLine(QStringLiteral("FAIL  cannot prepare the safes"));
        return 0;
    }
    const SafeDocument second = Changed(first);
    const QString firstPath = folder.filePath(QStringLiteral("first.cfl"));
    const QString secondPath = folder.filePath(QStringLiteral("second.cfl"));
    if (!SaveSafeFile(first, firstPath, SafeKey::Legacy(kPassword)).Ok()
        || !SaveSafeFile(second, secondPath, SafeKey::Legacy(kPassword)).Ok()) {
        PrintLine(QStringLiteral("FAIL  cannot write the safes"));
        return 0;
    }
    PrintLine(QStringLiteral("%1 cards, %2 differences; best of %3 runs\n")
                  .arg(kCardCount)
                  .arg(DiffSafes(first, second).size())
                  .arg(kRepetitions));
    BenchReport report({kCardCount});
    const auto record = [&](const QString &step, const std::function<void()> &work) {
        report.Record(step, kCardCount, BestMilliseconds(kRepetitions, work));
    };
    record(Step::kOpenFirst, [&] { static_cast<void>(OpenSafeFile(firstPath, kPassword)); });
    record(Step::kOpenSecond, [&] { static_cast<void>(OpenSafeFile(secondPath, kPassword)); });
    record(Step::kDiff, [&] { static_cast<void>(DiffSafes(first, second)); });
    record(Step::kTwoWay, [&] { static_cast<void>(MergeSafes({}, first, second)); });
    record(Step::kThreeWay, [&] { static_cast<void>(MergeSafes(first, first, second)); });
    report.PrintTable();
    PrintLine(QString());
    const double opens = report.Sum({Step::kOpenFirst, Step::kOpenSecond}, kCardCount);
    for (const QString &step : {Step::kDiff, Step::kTwoWay, Step::kThreeWay}) {
        report.CheckRatio(step + QStringLiteral(" vs opening both safes"),
                          report.Milliseconds(step, kCardCount), opens, 1.0);
    }
    RunConflictBench(folder);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    return RunBench();
}
