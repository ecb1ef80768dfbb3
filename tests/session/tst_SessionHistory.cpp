/*
 * Takes a SafeSession through edits, saves, undo, redo and reopening, and checks that its changed
 * flag depends on where the history stands relative to the last save. Recorded edits are made
 * while a SessionEdit is in scope and become one step; a bare MarkChanged reports a change that no
 * step describes. Each test uses a file name of its own in the shared folder.
 */
#include "document/DocumentAccess.h"
#include "document/Schema.h"
#include "session/SafeSession.h"
#include "session/SessionEdit.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kPassword = QStringLiteral("history-1");

// Adds a category to the open safe as one step named "Add Category".
void AddCategory(SafeSession &session, const QString &name)
{
    // Must exist before the tree is touched and live until the function ends, so that the new
    // category falls within the step.
    SessionEdit edit(session, QStringLiteral("Add Category"));
    NodeHandle cards = CardsElement(session.Document());
    (void)cards.AppendChild(NewCategory(session.Document(), name, QString()));
}

} // namespace

// The session's history and its changed flag: undo back to the state last saved makes the
// safe unchanged, redo past it changed again, and opening or closing forgets every step.
class TestSessionHistory : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(m_dir.isValid()); }

    void changedFlagFollowsTheSavedState()
    {
        SafeSession session;
        QVERIFY(session.NewSafe(m_dir.filePath("a.cfl"), kPassword, kDefaultCodePage));
        QSignalSpy changed(&session, &SafeSession::ChangedStateChanged);
        AddCategory(session, "One");
        QVERIFY(session.IsChanged());
        QVERIFY(session.Save().Ok());
        QVERIFY(!session.IsChanged());
        AddCategory(session, "Two");
        QVERIFY(session.Undo());
        QVERIFY(!session.IsChanged());
        // This goes back past the save: the file has category One, the document no longer does.
        QVERIFY(session.Undo());
        QVERIFY(session.IsChanged());
        QVERIFY(session.Redo());
        QVERIFY(!session.IsChanged());
        // The six changes in turn: One added, saved, Two added, undone to the save, undone past
        // it, redone to it.
        QCOMPARE(changed.size(), 6);
        QCOMPARE(session.History().RedoName(), QStringLiteral("Add Category"));
    }

    void aSafeNeverWrittenIsNeverSaved()
    {
        SafeSession session;
        QVERIFY(session.NewSafe(m_dir.filePath("missing/b.cfl"), kPassword, kDefaultCodePage));
        QVERIFY(!session.Save().Ok());
        // No edit has been made yet; the failed save alone marks the safe as changed. Undoing
        // later edits cannot clear that, because no state of the history is on disk.
        QVERIFY(session.IsChanged());
        AddCategory(session, "One");
        QVERIFY(session.Undo());
        QVERIFY(session.IsChanged());
    }

    void nothingChangedLeavesNoStep()
    {
        SafeSession session;
        QVERIFY(session.NewSafe(m_dir.filePath("c.cfl"), kPassword, kDefaultCodePage));
        QSignalSpy history(&session, &SafeSession::HistoryChanged);
        {
            // The inner block ends the edit before the checks run.
            SessionEdit edit(session, QStringLiteral("Edit"));
        }
        QVERIFY(!session.History().CanUndo());
        QVERIFY(!session.IsChanged());
        QCOMPARE(history.size(), 0);
    }

    void unrecordedChangeAndClosingEmptyTheHistory()
    {
        SafeSession session;
        const QString path = m_dir.filePath("d.cfl");
        QVERIFY(session.NewSafe(path, kPassword, kDefaultCodePage));
        AddCategory(session, "One");
        QVERIFY(session.Save().Ok());
        AddCategory(session, "Two");
        session.MarkChanged();
        // The existing steps do not know of the unrecorded change, so they are dropped rather than
        // applied to a document they do not match.
        QVERIFY(!session.History().CanUndo());
        QVERIFY(session.IsChanged());
        AddCategory(session, "Three");
        QVERIFY(session.Undo());
        // The unrecorded change is still there: undo cannot reach the saved state.
        QVERIFY(session.IsChanged());
        QVERIFY(session.Open(path, kPassword, kDefaultCodePage).Ok());
        QVERIFY(!session.History().CanUndo());
        // "Three" was undone and could be redone until Open; the redo side must be emptied as
        // well.
        QVERIFY(!session.History().CanRedo());
        AddCategory(session, "Four");
        session.Close();
        QVERIFY(!session.History().CanUndo());
        QVERIFY(!session.IsChanged());
    }

    void replacedDocumentIsOneStep()
    {
        SafeSession session;
        QVERIFY(session.NewSafe(m_dir.filePath("e.cfl"), kPassword, kDefaultCodePage));
        AddCategory(session, "Before");
        const QByteArray before = session.Document().XmlUtf8();
        SafeDocument merged;
        QVERIFY(SafeDocument::Parse(Schema::kEmptySafeText, &merged) == DomCode::Ok);
        session.ReplaceDocument(merged, QStringLiteral("Merge"));
        AddCategory(session, "After");
        const QByteArray after = session.Document().XmlUtf8();
        // The three steps are Before, Merge and After.
        QCOMPARE(session.History().Count(), 3);
        QVERIFY(session.Undo());
        QCOMPARE(session.History().UndoName(), QStringLiteral("Merge"));
        QVERIFY(session.Undo());
        QCOMPARE(session.Document().XmlUtf8(), before);
        // The steps before the replacement apply to the document they were made in.
        QVERIFY(session.Undo());
        // All three steps are undone, which leaves the new safe as it was created, and that state
        // counts as unchanged.
        QVERIFY(!session.IsChanged());
        QVERIFY(session.Redo());
        QVERIFY(session.Redo());
        QVERIFY(session.Redo());
        QCOMPARE(session.Document().XmlUtf8(), after);
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestSessionHistory)
#include "tst_SessionHistory.moc"
