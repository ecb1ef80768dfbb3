/*
 * Drives a real main window through the shared fixture and compares what its widgets report.
 * Before each test function a program without a window is made; the function starts the window
 * itself or lets the fixture's Open do it, and afterwards the window is destroyed and no dialog
 * script may be left queued. Settings written on the way land in the temporary home that the main
 * macro sets up, which lets one function stop a program and start a second one on what the first
 * saved.
 */
#include "EditingFixture.h"

#include "session/Settings.h"

#include <QHeaderView>
#include <QSplitter>

using namespace EditingTest;

namespace {

const QString kLongName = QStringLiteral("OldPassword: 24.12.2026 06:00:00");
// The tests address these values by row, so their order matters: row 0 is Password, row 1 the long
// name, row 2 the two-line Note.
const QString kCards = QStringLiteral("<Category Name=\"Internet\"><Card Name=\"Mail\">"
                                      "<Value Name=\"Password\">pw1</Value>"
                                      "<Value Name=\"%1\">older</Value>"
                                      "<Value Name=\"Note\">first line\nsecond line</Value>"
                                      "</Card></Category>")
                           .arg(kLongName);

} // namespace

// The window as a desktop program: its size and split kept between runs, a Name column that
// shows whole names, the value cells' tool tips, and the fields of the Edit dialog.
class DesktopWindowTest : public QObject, private WindowOwner
{
    Q_OBJECT
private Q_SLOTS:
    void init() { FreshProgram(); }
    void cleanup() { StopProgram(); }

    void sizeAndSplitAreKeptBetweenRuns()
    {
        m_fixture.program.Start();
        Window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&Window()));
        Window().resize(900, 640);
        Window().Splitter()->setSizes({150, 400});
        // The window system may apply a resize late, so the split is read only once the size has
        // settled, and before Stop destroys the splitter.
        QTRY_COMPARE(Window().size(), QSize(900, 640));
        const QList<int> split = Window().Splitter()->sizes();
        m_fixture.program.Stop();

        // A new Program has a new AppState, so the size and split can come back only through the
        // loaded settings, which are put into the state before the window is built from it.
        m_fixture.program = GuiTest::Program();
        State().window = LoadWindowSettings();
        m_fixture.program.Start();
        Window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&Window()));
        QCOMPARE(Window().size(), QSize(900, 640));
        QCOMPARE(Window().Splitter()->sizes(), split);
    }

    // "OldPassword: <date>" is read whole, not as "OldPasswor…".
    void nameColumnFitsTheNames()
    {
        QVERIFY(m_fixture.Open(kCards));
        Window().resize(900, 600);
        Window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&Window()));
        m_fixture.Select(QStringLiteral("Mail"));
        ValueList *list = State().views->List();
        // The text width alone is not enough, hence the strict comparison: a cell also needs some
        // margin.
        const int needed = list->fontMetrics().horizontalAdvance(kLongName);
        QVERIFY2(list->header()->sectionSize(0) > needed,
                 qPrintable(QString::number(list->header()->sectionSize(0))));
        QCOMPARE(list->header()->sectionResizeMode(0), QHeaderView::Interactive);
    }

    void toolTipHoldsTheWholeValueOnlyWhileShown()
    {
        QVERIFY(m_fixture.Open(kCards));
        m_fixture.Select(QStringLiteral("Mail"));
        QTreeWidgetItem *note = State().views->List()->topLevelItem(2);
        QVERIFY(note->toolTip(1).isEmpty());
        Window().Dispatch(CommandId::ShowValues);
        // The item is looked up again because the command may rebuild the list, which would leave
        // the old pointer dangling.
        note = State().views->List()->topLevelItem(2);
        QVERIFY(note->toolTip(1).contains(QStringLiteral("first line\nsecond line")));
        // The command is a switch: the first dispatch showed the values, this one hides them
        // again.
        Window().Dispatch(CommandId::ShowValues);
        QVERIFY(State().views->List()->topLevelItem(2)->toolTip(1).isEmpty());
    }

    void editFieldFitsTheValue_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("field"); // the class of the value's field
        QTest::addColumn<bool>("masked");
        QTest::newRow("password, hidden") << 0 << false << "QLineEdit" << true;
        QTest::newRow("password, shown") << 0 << true << "QLineEdit" << false;
        QTest::newRow("old password, hidden") << 1 << false << "QLineEdit" << true;
        QTest::newRow("note") << 2 << false << "MultiLineField" << false;
    }

    void editFieldFitsTheValue()
    {
        QFETCH(int, row);
        QFETCH(bool, shown);
        QFETCH(QString, field);
        QFETCH(bool, masked);
        QVERIFY(m_fixture.Open(kCards));
        if (shown)
            Window().Dispatch(CommandId::ShowValues);
        m_fixture.Select(QStringLiteral("Mail"));
        m_fixture.SelectRows({row});
        QString shownClass;
        bool shownMasked = false;
        // Capturing locals by reference works because the dialog plays the script during the
        // Dispatch below. Rejecting leaves the safe unchanged, so closing has nothing to ask.
        ModalDialog::QueueScript([&](ModalDialog &dialog) {
            QWidget *value = dialog.findChild<QWidget *>(QStringLiteral("secondText"));
            shownClass = QString::fromLatin1(value->metaObject()->className());
            auto *line = qobject_cast<QLineEdit *>(value);
            // For a MultiLineField the cast gives null, so the note counts as not masked.
            shownMasked = line && line->echoMode() == QLineEdit::Password;
            dialog.reject();
        });
        Window().Dispatch(CommandId::EditValue);
        QCOMPARE(shownClass, field);
        QCOMPARE(shownMasked, masked);
    }
};

COFFREL_GUI_TEST_MAIN(DesktopWindowTest)
#include "tst_DesktopWindow.moc"
