#include "dialogs/PasswordFieldAccessibility.h"
#include "dialogs/PasswordFieldInterface.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QStyle>
#include <QTest>
#include <memory>

namespace {

// The texts of the text events that got past the filter, as the accessibility bus would
// have been given them.
QStringList g_sent;
QList<QAccessible::Event> g_types;

void Record(QAccessibleEvent *event)
{
    g_types.append(event->type());
    switch (event->type()) {
    case QAccessible::TextInserted:
        g_sent.append(static_cast<QAccessibleTextInsertEvent *>(event)->textInserted());
        break;
    case QAccessible::TextRemoved:
        g_sent.append(static_cast<QAccessibleTextRemoveEvent *>(event)->textRemoved());
        break;
    case QAccessible::TextUpdated: {
        const auto *updated = static_cast<QAccessibleTextUpdateEvent *>(event);
        g_sent.append(updated->textRemoved());
        g_sent.append(updated->textInserted());
        break;
    }
    default:
        break;
    }
}

// What leaves the program of the event: the masked copy, or the event itself.
void Pass(QAccessibleEvent *event)
{
    const std::unique_ptr<QAccessibleEvent> masked = PasswordFieldAccessibility::MaskedEvent(event);
    Record(masked ? masked.get() : event);
}

QChar DotOf(const QLineEdit &field)
{
    return QChar(field.style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, &field));
}

} // namespace

// A masked field tells assistive technology that characters came and went, never which.
// Qt hands out text events only while a screen reader listens, so these tests give the
// filter the events a line edit sends; the end-to-end test listens on a real bus.
class TestPasswordFieldAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void textEventsOfMaskedFieldsAreDots_data();
    void textEventsOfMaskedFieldsAreDots();
    void otherEventsPassUnchanged();
    void fieldReadsAsItShows();
    void fieldMaskedAfterItWasReadReadsAsDots();
};

void TestPasswordFieldAccessibility::init()
{
    g_sent.clear();
    g_types.clear();
}

enum class Kind { Inserted, Removed, Updated };

void TestPasswordFieldAccessibility::textEventsOfMaskedFieldsAreDots_data()
{
    QTest::addColumn<QLineEdit::EchoMode>("mode");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QStringList>("sent"); // "." for each dot of the field

    const QStringList dots{QStringLiteral(".......")};
    QTest::newRow("typed") << QLineEdit::Password << Kind::Inserted << dots;
    QTest::newRow("erased") << QLineEdit::Password << Kind::Removed << dots;
    // Opening a stored password for editing fills the field in one update.
    QTest::newRow("preset") << QLineEdit::Password << Kind::Updated
                            << QStringList{QStringLiteral("..."), QStringLiteral(".......")};
    QTest::newRow("dots while editing") << QLineEdit::PasswordEchoOnEdit << Kind::Inserted << dots;
    QTest::newRow("shown nothing") << QLineEdit::NoEcho << Kind::Inserted << QStringList{QString()};
    // What the field shows a person reaches the bus as it is.
    QTest::newRow("revealed") << QLineEdit::Normal << Kind::Inserted
                              << QStringList{QStringLiteral("hunter2")};
    QTest::newRow("revealed, updated")
        << QLineEdit::Normal << Kind::Updated
        << QStringList{QStringLiteral("old"), QStringLiteral("hunter2")};
}

void TestPasswordFieldAccessibility::textEventsOfMaskedFieldsAreDots()
{
    QFETCH(QLineEdit::EchoMode, mode);
    QFETCH(Kind, kind);
    QFETCH(QStringList, sent);
    QLineEdit field;
    field.setEchoMode(mode);
    const QString secret = QStringLiteral("hunter2");
    if (kind == Kind::Inserted) {
        QAccessibleTextInsertEvent event(&field, 0, secret);
        Pass(&event);
    } else if (kind == Kind::Removed) {
        QAccessibleTextRemoveEvent event(&field, 0, secret);
        Pass(&event);
    } else {
        QAccessibleTextUpdateEvent event(&field, 0, QStringLiteral("old"), secret);
        Pass(&event);
    }
    for (QString &text : sent)
        text.replace(u'.', DotOf(field));
    QCOMPARE(g_sent, sent);
}

// Events that carry no text, and text events of other widgets, go on as they came.
void TestPasswordFieldAccessibility::otherEventsPassUnchanged()
{
    QLineEdit field;
    field.setEchoMode(QLineEdit::Password);
    QAccessibleTextCursorEvent moved(&field, 3);
    Pass(&moved);
    QLabel label;
    QAccessibleTextInsertEvent labelText(&label, 0, QStringLiteral("Forum"));
    Pass(&labelText);
    QCOMPARE(g_sent, QStringList{QStringLiteral("Forum")});
    QCOMPARE(g_types,
             (QList<QAccessible::Event>{QAccessible::TextCaretMoved, QAccessible::TextInserted}));
}

// What a screen reader reads of the field, asked as the bus asks: its value and text are
// the dots while it is masked and the password once revealed; its edits reach the field.
void TestPasswordFieldAccessibility::fieldReadsAsItShows()
{
    QLineEdit field;
    field.setEchoMode(QLineEdit::Password);
    field.setText(QStringLiteral("hunter2"));
    PasswordFieldInterface read(&field);
    QAccessibleTextInterface *text = read.textInterface();
    QVERIFY(text != nullptr);
    const QString dots(7, DotOf(field));
    QCOMPARE(read.text(QAccessible::Value), dots);
    QCOMPARE(text->text(0, text->characterCount()), dots);
    int start = -1;
    int end = -1;
    QCOMPARE(text->textAtOffset(2, QAccessible::LineBoundary, &start, &end), dots);
    QVERIFY(read.state().passwordEdit);
    QCOMPARE(read.role(), QAccessible::EditableText);

    read.editableTextInterface()->insertText(7, QStringLiteral("!"));
    QCOMPARE(field.text(), QStringLiteral("hunter2!"));
    read.editableTextInterface()->deleteText(0, 1);
    QCOMPARE(field.text(), QStringLiteral("unter2!"));

    field.setEchoMode(QLineEdit::Normal); // the user revealed it
    QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("unter2!"));
    QVERIFY(!read.state().passwordEdit);
}

// A field first read while it showed its text, then masked (the value field of Edit Value
// for a hidden password): Qt's own interface would read it as empty from then on.
void TestPasswordFieldAccessibility::fieldMaskedAfterItWasReadReadsAsDots()
{
    PasswordFieldAccessibility::Install();
    QLineEdit field;
    QVERIFY(QAccessible::queryAccessibleInterface(&field) != nullptr);
    field.setEchoMode(QLineEdit::Password);
    field.setText(QStringLiteral("Tq7mZp2K"));
    PasswordFieldAccessibility::Masked(&field);
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(&field);
    QVERIFY(read != nullptr && read->textInterface() != nullptr);
    const QString dots(8, DotOf(field));
    QCOMPARE(read->textInterface()->text(0, read->textInterface()->characterCount()), dots);
    QCOMPARE(read->text(QAccessible::Value), dots);
    QVERIFY(read->state().passwordEdit);
    // Asked again, it keeps the masked field's interface.
    PasswordFieldAccessibility::Masked(&field);
    QCOMPARE(QAccessible::queryAccessibleInterface(&field), read);
}

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    TestPasswordFieldAccessibility test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_PasswordFieldAccessibility.moc"
