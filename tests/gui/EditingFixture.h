#pragma once

#include "GuiTestSupport.h"

#include "document/DocumentAccess.h"
#include "document/NodeList.h"
#include "document/Schema.h"
#include "resources/CommandIds.h"
#include "resources/Texts.h"
#include "views/CategoryTree.h"
#include "views/ValueList.h"

#include <QStringList>
#include <QTreeWidgetItem>

#include <memory>

namespace EditingTest {

inline const QString kPassword = QStringLiteral("Edit-Pass-52");

inline QString SafeXml(const QString &cardsXml)
{
    return QStringLiteral("<Wallet Version=\"1.0\"><Cards>%1</Cards></Wallet>").arg(cardsXml);
}

// The tree as text: one line per item, indented by depth, "+" for an expanded item and
// "*" for the current one.
inline void Describe(const QTreeWidgetItem *item, const QTreeWidgetItem *current, int depth,
                     QStringList &lines)
{
    lines.append(QString(depth * 2, QLatin1Char(' ')) + (item == current ? "*" : "")
                 + (item->isExpanded() && item->childCount() ? "+" : "") + item->text(0));
    for (int index = 0; index < item->childCount(); ++index)
        Describe(item->child(index), current, depth + 1, lines);
}

// A main window with a safe opened through the Open command, as the user opens one.
class Fixture
{
public:
    GuiTest::Program program;
    QTemporaryDir dir;

    AppState &State() { return *program.state; }
    MainWindow &Window() { return *program.window; }

    // Writes a safe with the given content of Cards and opens it in a fresh window (or in
    // the running one, as a later safe), with editing on.
    bool Open(const QString &cardsXml, const QString &file = QStringLiteral("edit.cfl"))
    {
        const QString path = dir.filePath(file);
        if (!GuiTest::WriteSafe(path, SafeXml(cardsXml), kPassword))
            return false;
        if (!program.window)
            program.Start();
        FileDialog::QueueFileName(path);
        GuiTest::QueueOpenPassword(kPassword);
        program.window->Dispatch(CommandId::Open);
        if (!State().session.IsOpen())
            return false;
        program.window->Dispatch(CommandId::EnableEditing);
        return State().views->Switches().editing;
    }

    QTreeWidgetItem *Item(const QString &name) const
    {
        const QList<QTreeWidgetItem *> items
            = program.state->views->Tree()->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        return items.isEmpty() ? nullptr : items.first();
    }

    void Select(const QString &name) { State().views->Tree()->setCurrentItem(Item(name)); }

    QString CurrentText() const
    {
        const QTreeWidgetItem *current = program.state->views->Tree()->currentItem();
        return current ? current->text(0) : QString();
    }

    QStringList Tree() const
    {
        QStringList lines;
        const CategoryTree *tree = program.state->views->Tree();
        for (int index = 0; index < tree->topLevelItemCount(); ++index)
            Describe(tree->topLevelItem(index), tree->currentItem(), 0, lines);
        return lines;
    }

    // The list as "name=value" rows, "[…]" around the selected ones.
    QStringList Rows() const
    {
        QStringList rows;
        const ValueList *list = program.state->views->List();
        for (int row = 0; row < list->RowCount(); ++row) {
            const QTreeWidgetItem *item = list->topLevelItem(row);
            const QString text = item->text(0) + "=" + item->text(1);
            rows.append(item->isSelected() ? "[" + text + "]" : text);
        }
        return rows;
    }

    void SelectRows(const QList<int> &rows)
    {
        ValueList *list = State().views->List();
        list->clearSelection();
        for (int row : rows)
            list->topLevelItem(row)->setSelected(true);
    }

    // The XML of everything inside Cards, as the safe file would hold it.
    QString CardsXml() const { return InnerCards(program.state->session.Document().XmlText()); }

    // A content of Cards as the program prints it, to compare with CardsXml.
    static QString Printed(const QString &cardsXml)
    {
        SafeDocument document;
        if (SafeDocument::Parse(SafeXml(cardsXml), &document) != DomCode::Ok)
            return QStringLiteral("(not well-formed)");
        return InnerCards(document.XmlText());
    }

    static QString InnerCards(const QString &whole)
    {
        const QString open = QStringLiteral("<Cards>");
        const qsizetype from = whole.indexOf(open);
        const qsizetype to = whole.lastIndexOf(QStringLiteral("</Cards>"));
        if (from < 0 || to < from)
            return QString();
        return whole.mid(from + open.size(), to - from - open.size());
    }

    NodeHandle CurrentNode() const
    {
        return CategoryTree::NodeOf(program.state->views->Tree()->currentItem());
    }
};

// The fixture of one test function, for a test class to derive from beside QObject: its
// init opens a fresh one and its cleanup closes it again.
class FixtureOwner
{
protected:
    Fixture &F() { return *m_fixture; }
    AppState &State() { return m_fixture->State(); }
    MainWindow &Window() { return m_fixture->Window(); }

    // The seams reset and a fresh window with the given content of Cards open, editing on.
    bool OpenFresh(const QString &cardsXml)
    {
        GuiTest::ResetSeams();
        m_fixture = std::make_unique<Fixture>();
        return F().Open(cardsXml);
    }

    // Closes the window; gives how many queued dialog scripts no dialog played.
    int CloseFixture()
    {
        m_fixture.reset();
        return ModalDialog::QueuedScripts();
    }

    // For a test's cleanup: closes the window, checks that every queued dialog script was
    // played and resets the seams.
    void CloseAndReset()
    {
        QCOMPARE(CloseFixture(), 0);
        GuiTest::ResetSeams();
    }

    // The same, with the safe's changes let go first, so closing asks nothing.
    void DropChangesAndClose()
    {
        State().session.SetChanged(false);
        CloseAndReset();
    }

private:
    std::unique_ptr<Fixture> m_fixture;
};

// One fixture for a whole test class whose functions start the window themselves, for the
// class to derive from beside QObject: each test function gets a fresh program.
class WindowOwner
{
protected:
    Fixture m_fixture;
    AppState &State() { return m_fixture.State(); }
    MainWindow &Window() { return *m_fixture.program.window; }

    // For a test's init: the seams reset and a program not yet started.
    void FreshProgram()
    {
        GuiTest::ResetSeams();
        m_fixture.program = GuiTest::Program();
    }

    // For a test's cleanup: the window closed and every queued dialog script played.
    void StopProgram()
    {
        m_fixture.program.Stop();
        QCOMPARE(ModalDialog::QueuedScripts(), 0);
    }
};

// Plays a person who fills the two-field dialog and presses OK.
inline void QueueTwoFields(const QString &first, const QString &second)
{
    GuiTest::QueueFields(
        {{QStringLiteral("firstText"), first}, {QStringLiteral("secondText"), second}});
}

// Plays a person who presses OK without touching any field.
inline void QueueOk()
{
    ModalDialog::QueueScript([](ModalDialog &dialog) { dialog.accept(); });
}

} // namespace EditingTest
