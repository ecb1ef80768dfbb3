// coffrel-bench-commands: every command of the tool that reads a large safe whole, run on
// a safe of 100,000 cards beside its floor (BenchFloors.h), each side a child process of
// its own, in turn (A, B, A, B, ...). For each command it prints the median times, the
// median of the pairs' ratios, both sides' peak memory and PASS or FAIL against the bounds;
// it exits 1 when any command is over a bound. Names given as arguments ("ls", "export
// --csv") run those commands alone.
#include "BenchFloors.h"
#include "BenchProcess.h"
#include "BenchReport.h"
#include "BenchSafes.h"

#include "document/PathName.h"
#include "document/SafeDocument.h"
#include "storage/SafeFile.h"

#include <pugixml.hpp>

#include <QCoreApplication>
#include <QFile>

#include <functional>
#include <optional>

namespace {

const QString kPassword = QStringLiteral("Bench Pässwort 1");
constexpr int kCardCount = 100000;
constexpr int kPairs = 5;
// One card in this many is changed in our copy, and another one in theirs.
constexpr int kEveryNthCard = 100;
// A text in about a hundred values, in several cases.
const QString kSearchText = QStringLiteral("abC");

const QString kWriteSafesChild = QStringLiteral("--write-safes");

// The files of a run, in its folder.
struct SafeFiles
{
    explicit SafeFiles(const QString &folder)
        : base(folder + QStringLiteral("/base.cfl"))
        , ours(folder + QStringLiteral("/ours.cfl"))
        , theirs(folder + QStringLiteral("/theirs.cfl"))
        , changed(folder + QStringLiteral("/changed.cfl"))
        , written(folder + QStringLiteral("/written.cfl"))
        , cardPath(folder + QStringLiteral("/card-path.txt"))
    {}

    QString base;
    QString ours;
    QString theirs;
    QString changed; // a fresh copy of the base for each run of a change
    QString written; // where a floor writes
    QString cardPath;
};

// Changes the text of the value at `valueIndex` in every card whose number, counted in
// document order, gives `remainder` by kEveryNthCard.
void ChangeCards(pugi::xml_node node, int remainder, int valueIndex, const char *text, int &count)
{
    for (pugi::xml_node child : node.children()) {
        if (std::string_view(child.name()) == "Category") {
            ChangeCards(child, remainder, valueIndex, text, count);
            continue;
        }
        if (std::string_view(child.name()) != "Card" || count++ % kEveryNthCard != remainder)
            continue;
        pugi::xml_node value = child.child("Value");
        for (int skip = 0; skip < valueIndex && value; ++skip)
            value = value.next_sibling("Value");
        value.text().set(text);
    }
}

bool WriteCopy(const QByteArray &xml, int remainder, int valueIndex, const char *text,
               const QString &path)
{
    pugi::xml_document document;
    if (!document.load_buffer(xml.constData(), size_t(xml.size())))
        return false;
    int count = 0;
    ChangeCards(document.document_element().child("Cards"), remainder, valueIndex, text, count);
    struct Writer : pugi::xml_writer
    {
        QByteArray utf8;
        void write(const void *data, size_t size) override
        {
            utf8.append(static_cast<const char *>(data), qsizetype(size));
        }
    } writer;
    document.save(writer, "", pugi::format_raw | pugi::format_no_declaration);
    SafeDocument safe;
    return SafeDocument::ParseUtf8(writer.utf8, &safe) == DomCode::Ok
           && SaveSafeFile(safe, path, SafeKey::Legacy(kPassword)).Ok();
}

// The safes are made in a child: a forked child's peak memory starts from what its parent
// holds at the fork, so the parent must never hold a large safe. Base, our copy (a login
// changed in one card of a hundred), theirs (a URL changed in others), and the path of a
// card for show and set.
int WriteSafes(const QString &folder)
{
    const SafeFiles files(folder);
    const QByteArray xml = BenchSafes::SafeXml(kCardCount);
    pugi::xml_document document;
    if (!document.load_buffer(xml.constData(), size_t(xml.size())))
        return 1;
    const pugi::xml_node card = document.document_element()
                                    .child("Cards")
                                    .find_child_by_attribute("Category", "Name", "Home")
                                    .child("Card");
    QFile path(files.cardPath);
    if (!card || !path.open(QIODevice::WriteOnly))
        return 1;
    path.write(("Home/" + EscapeName(QString::fromUtf8(card.attribute("Name").value()))).toUtf8());
    path.close();
    return WriteCopy(xml, -1, 0, "", files.base) && WriteCopy(xml, 0, 0, "ours", files.ours)
                   && WriteCopy(xml, kEveryNthCard / 2, 4, "https://theirs.example", files.theirs)
               ? 0
               : 1;
}

// One command of the table: the tool's arguments, its floor's, the exit code the command
// gives (diff: 1, the safes differ) and its bounds; a change runs on a fresh copy.
struct CommandRow
{
    QString name;
    QStringList tool;
    QStringList floor;
    double timeBound = 1.25;
    std::optional<double> memoryBound;
    int exitCode = 0;
    bool changes = false;
};

QList<CommandRow> Commands(const SafeFiles &files, const QString &cardPath)
{
    const QString &safe = files.base;
    using namespace BenchFloors;
    return {
        {QStringLiteral("export"),
         {QStringLiteral("export"), safe},
         {kExport, safe},
         1.25,
         1.2,
         0,
         false},
        {QStringLiteral("set"),
         {QStringLiteral("set"), files.changed, cardPath, QStringLiteral("Login"),
          QStringLiteral("new login")},
         {kChange, safe, files.written},
         1.25,
         {},
         0,
         true},
        {QStringLiteral("merge --base"),
         {QStringLiteral("merge"), files.ours, files.theirs, QStringLiteral("--base"), safe,
          QStringLiteral("--output"), files.written},
         {kThreeOpens, safe, files.ours, files.theirs, files.written},
         1.2,
         2.0,
         0,
         false},
        {QStringLiteral("refresh"),
         {QStringLiteral("refresh"), files.changed},
         {kChange, safe, files.written},
         1.25,
         {},
         0,
         true},
        {QStringLiteral("show"),
         {QStringLiteral("show"), safe, cardPath, QStringLiteral("--show-values")},
         {kShow, safe, cardPath},
         1.25,
         {},
         0,
         false},
        {QStringLiteral("ls"), {QStringLiteral("ls"), safe}, {kList, safe}, 1.25, {}, 0, false},
        {QStringLiteral("diff"),
         {QStringLiteral("diff"), safe, files.ours},
         {kTwoOpens, safe, files.ours},
         1.25,
         {},
         1,
         false},
        {QStringLiteral("search --values"),
         {QStringLiteral("search"), safe, kSearchText, QStringLiteral("--values")},
         {kSearch, safe, kSearchText},
         1.3,
         {},
         0,
         false},
        {QStringLiteral("search --values -i"),
         {QStringLiteral("search"), safe, kSearchText, QStringLiteral("--values"),
          QStringLiteral("--ignore-case")},
         {kSearchFold, safe, kSearchText},
         1.3,
         {},
         0,
         false},
        {QStringLiteral("export --csv"),
         {QStringLiteral("export"), safe, QStringLiteral("--csv")},
         {kCsv, safe},
         1.3,
         1.2,
         0,
         false},
    };
}

// How a command's work differs in kind from its floor's, printed below its row; empty
// when it does not.
QString NoteOn(const QString &command)
{
    if (command == QStringLiteral("diff"))
        return QStringLiteral("the tool opens the two safes side by side in two threads, the "
                              "floor one after the other");
    if (command == QStringLiteral("merge --base"))
        return QStringLiteral("the tool opens theirs and the base in threads beside ours, the "
                              "floor the three one after the other");
    return {};
}

ChildRun Checked(const QString &program, const QStringList &arguments, int exitCode)
{
    const ChildRun run
        = RunChild(program, arguments, (kPassword + QLatin1Char('\n')).toUtf8(), exitCode);
    if (!run.ok)
        qFatal("%s", qPrintable(run.error));
    return run;
}

// Runs one command beside its floor in turn; true when it is within its bounds.
bool MeasureCommand(const CommandRow &row, const SafeFiles &files)
{
    QList<double> floorKiB;
    QList<double> toolKiB;
    const PairedTimes times = Alternate(
        kPairs,
        [&] {
            const ChildRun run = Checked(QCoreApplication::applicationFilePath(), row.floor, 0);
            floorKiB.append(double(run.peakKiB));
            return run.milliseconds;
        },
        [&] {
            if (row.changes) {
                QFile::remove(files.changed);
                if (!QFile::copy(files.base, files.changed))
                    qFatal("cannot copy the safe to change");
            }
            const ChildRun run
                = Checked(QStringLiteral(COFFREL_CLI_PROGRAM), row.tool, row.exitCode);
            toolKiB.append(double(run.peakKiB));
            return run.milliseconds;
        });
    QList<double> memoryRatios;
    for (qsizetype pair = 0; pair < floorKiB.size(); ++pair)
        memoryRatios.append(toolKiB.at(pair) / floorKiB.at(pair));
    const double memoryRatio = Median(memoryRatios);
    const bool timeOk = times.medianRatio <= row.timeBound;
    const bool memoryOk = !row.memoryBound || memoryRatio <= *row.memoryBound;
    const QString memoryBound
        = row.memoryBound ? QStringLiteral("%1").arg(*row.memoryBound, 0, 'f', 2) : QString();
    PrintLine(QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                  .arg(timeOk && memoryOk ? QStringLiteral("PASS") : QStringLiteral("FAIL"), -5)
                  .arg(row.name, -19)
                  .arg(times.medianA, 8, 'f', 0)
                  .arg(times.medianB, 8, 'f', 0)
                  .arg(times.medianRatio, 6, 'f', 2)
                  .arg(row.timeBound, 6, 'f', 2)
                  .arg(QStringLiteral("%1 / %2")
                           .arg(Median(floorKiB) / 1024, 0, 'f', 0)
                           .arg(Median(toolKiB) / 1024, 0, 'f', 0),
                       11)
                  .arg(memoryRatio, 6, 'f', 2)
                  .arg(memoryBound, 6));
    if (const QString note = NoteOn(row.name); !note.isEmpty())
        PrintLine(QStringLiteral("      (%1)").arg(note));
    return timeOk && memoryOk;
}

int RunBench(const QStringList &only)
{
    const std::unique_ptr<QTemporaryDir> folder = BenchSafes::MakeFolder();
    if (!folder)
        return 1;
    // The tool reads its settings from the home: never the user's.
    qputenv("HOME", folder->path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (folder->path() + QStringLiteral("/config")).toLocal8Bit());
    const SafeFiles files(folder->path());
    if (!RunChild(QCoreApplication::applicationFilePath(), {kWriteSafesChild, folder->path()}, {})
             .ok) {
        PrintLine(QStringLiteral("FAIL  cannot write the safes of %1 cards").arg(kCardCount));
        return 1;
    }
    QFile pathFile(files.cardPath);
    if (!pathFile.open(QIODevice::ReadOnly))
        return 1;
    const QString cardPath = QString::fromUtf8(pathFile.readAll());
    PrintLine(QStringLiteral("coffrel-cli on a safe of %1 cards in %2 beside each command's "
                             "floor, %3 pairs run in turn; medians")
                  .arg(kCardCount)
                  .arg(folder->path())
                  .arg(kPairs));
    PrintLine(QStringLiteral("      command             floor ms  tool ms  ratio  bound  "
                             "MiB fl/tool  ratio  bound"));
    bool allWithin = true;
    for (const CommandRow &row : Commands(files, cardPath)) {
        if (only.isEmpty() || only.contains(row.name))
            allWithin = MeasureCommand(row, files) && allWithin;
    }
    return allWithin ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() == 2 && arguments.at(0) == kWriteSafesChild)
        return WriteSafes(arguments.at(1));
    if (const int floor = BenchFloors::Run(arguments); floor >= 0)
        return floor;
    return RunBench(arguments);
}
