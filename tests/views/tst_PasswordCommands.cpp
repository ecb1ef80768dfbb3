/*
 * Drives the two password-changing commands through the real window or command object and checks
 * the message boxes, the card nodes, the visible list and the session's changed flag. Each test
 * starts from a freshly opened safe built by the XML helpers at the top. Answers have to be queued
 * before a command runs, because the command asks its question while it runs; the boxes shown are
 * collected afterwards. Old passwords are found by position, since the checks expect history after
 * the values a card started with.
 */
#include "EditingFixture.h"

#include "views/PasswordCommands.h"

using namespace EditingTest;
using namespace GuiTest;

namespace {

// Writes the values in a fixed order: Password, then AutoChangePassword, then whatever extra
// holds. The tests count on this order when they skip a card's first values. A null autoChange
// leaves that value out altogether, which differs from writing one with empty text. The arguments
// go into the XML unescaped, so they must not contain markup characters.
QString Card(const QString &name, const QString &password, const QString &autoChange,
             const QString &extra = QString())
{
    QString xml = QStringLiteral("<Card Name=\"%1\"><Value Name=\"Password\">%2</Value>")
                      .arg(name, password);
    if (!autoChange.isNull())
        xml += QStringLiteral("<Value Name=\"AutoChangePassword\">%1</Value>").arg(autoChange);
    return xml + extra + QStringLiteral("</Card>");
}

// Has to stand above the safes that use it, because namespace-scope objects in one source file are
// initialized from top to bottom.
const QString kActualYes = QStringLiteral("<Value Name=\"ActualPassword\">Yes</Value>");

// Four cards hold a password: A, B, C and D. A ("Yes") and B ("YES") allow the change, while C
// ("Y") and D (no such value) do not. Note has no password and so is not counted. C also sits in a
// nested category, which shows that the count reaches below the first level.
const QString kSafe = QStringLiteral("<Category Name=\"K\">") + Card("A", "a1", "Yes", kActualYes)
                      + Card("B", "b1", "YES") + QStringLiteral("<Category Name=\"Deep\">")
                      + Card("C", "c1", "Y") + QStringLiteral("</Category></Category>")
                      + Card("D", "d1", QString())
                      + QStringLiteral("<Card Name=\"Note\"><Value Name=\"Text\">t</Value></Card>");

// For the single card's command: a card the bulk command leaves alone.
const QString kSingleSafe
    = Card("E", "e1", "No", kActualYes)
      + QStringLiteral("<Card Name=\"Note\"><Value Name=\"Text\">t</Value></Card>");

QString ValueText(const NodeHandle &card, const QString &name)
{
    return FindCardValue(card, name).Text();
}

} // namespace

// Change All Passwords and the card's Change Password, with their questions and reports.
class PasswordCommandsTest : public QObject, private FixtureOwner
{
    Q_OBJECT

private:
    // Looks the card up again through its tree item on each call, so no node handle is kept across
    // a command that edits the safe.
    NodeHandle CardNode(const QString &name) { return CategoryTree::NodeOf(F().Item(name)); }

    // The card's values after the given ones, as "name=text".
    QStringList ValuesFrom(const QString &card, int first)
    {
        QStringList values;
        const NodeList children = CardNode(card).Children();
        // A first index at or past the child count gives an empty list, so a missing history row
        // fails the size check that follows.
        for (int index = first; index < children.Count(); ++index) {
            const NodeHandle value = children.Item(index);
            values.append(GetAttributeText(value, Schema::kNameAttribute).text + "="
                          + value.Text());
        }
        return values;
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(OpenFresh(kSafe));
        State().views->Switches().showValues = true;
    }

    void cleanup() { CloseAndReset(); }

    void changeAllChangesOnlyAutoChangeCards()
    {
        // A is made current so that the list checks at the end look at a card the command has
        // changed.
        F().Select("A");
        // Editing does not matter for this command.
        F().program.window->Dispatch(CommandId::EnableEditing);
        MessageBox::QueueAnswer(MessageBox::Answer::Yes);
        F().program.window->Dispatch(CommandId::ChangeAllPasswords);
        const QList<MessageBox::Shown> shown = MessageBox::TakeShown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].text, Texts::kChangeAllQuestion);
        QCOMPARE(shown[0].icon, MessageBox::Icon::Question);
        QCOMPARE(shown[0].buttons, MessageBox::Buttons::YesNo);
        // Found is A, B, C and D; changed is A and B; protected is C and D. Changed and protected
        // add up to found.
        QCOMPARE(shown[1].text, QString("Passwords found: 4\nChanged passwords: 2\n"
                                        "Protected passwords: 2.\n\n"
                                        "Changed passwords marked as Not Actual."));
        QCOMPARE(shown[1].icon, MessageBox::Icon::Information);
        QVERIFY(State().session.IsChanged());

        for (const QString name : {"A", "B"}) {
            const QString password = ValueText(CardNode(name), Schema::kPasswordValue);
            // The new password is generated, so its text can't be predicted; its length must equal
            // the generator setting. The cast gives both sides one type, which QCOMPARE needs.
            QCOMPARE(password.size(), qsizetype(State().settings.generator.length));
            // A starts with three values (Password, AutoChangePassword, ActualPassword) and B with
            // two, so the history entry is at index 3 or 2.
            const QStringList history = ValuesFrom(name, name == "A" ? 3 : 2);
            QCOMPARE(history.size(), 1);
            QVERIFY(history[0].startsWith(Schema::kOldPasswordPrefix));
            // The old passwords are a1 and b1, so the entry for A has to end in "=a1".
            QVERIFY(history[0].endsWith("=" + name.toLower() + "1"));
        }
        // An existing ActualPassword turns from Yes to No, but B, which never had one, doesn't
        // gain one.
        QCOMPARE(ValueText(CardNode("A"), Schema::kActualPasswordValue), Schema::kNo);
        QVERIFY(FindCardValue(CardNode("B"), Schema::kActualPasswordValue).IsNull());
        // C shows that "Y" does not count as a yes, although letter case is ignored for B's "YES".
        for (const QString name : {"C", "D"})
            QCOMPARE(ValueText(CardNode(name), Schema::kPasswordValue), name.toLower() + "1");
        // The list of the current card shows its new password and its history.
        QCOMPARE(State().views->List()->RowCount(), 4);
        QCOMPARE(State().views->List()->topLevelItem(0)->text(1),
                 ValueText(CardNode("A"), Schema::kPasswordValue));
        // Row 2 is ActualPassword, the third value of A; the history entry follows it as the
        // fourth row.
        QCOMPARE(State().views->List()->topLevelItem(2)->text(1), Schema::kNo);
    }

    void changeAllAnsweredNoChangesNothing()
    {
        // Comparing the XML of the cards catches a change anywhere in them, not only in the
        // passwords.
        const QString before = F().CardsXml();
        MessageBox::QueueAnswer(MessageBox::Answer::No);
        State().views->Passwords().ChangeAllPasswords();
        QCOMPARE(ShownTexts(), QStringList{Texts::kChangeAllQuestion});
        QCOMPARE(F().CardsXml(), before);
        QVERIFY(!State().session.IsChanged());
    }

    void changeAllWithoutCardsReportsZeros()
    {
        // Replaces the safe opened by init with one that has a category but no cards.
        QVERIFY(F().Open("<Category Name=\"Empty\"/>", "empty.cfl"));
        MessageBox::QueueAnswer(MessageBox::Answer::Yes);
        State().views->Passwords().ChangeAllPasswords();
        // The report still comes when nothing was found. The extra parentheses keep the macro from
        // splitting the braced list at its commas.
        QCOMPARE(ShownTexts(), (QStringList{Texts::kChangeAllQuestion,
                                            "Passwords found: 0\nChanged passwords: 0\n"
                                            "Protected passwords: 0.\n\n"
                                            "Changed passwords marked as Not Actual."}));
        QVERIFY(!State().session.IsChanged());
    }

    void changeCardPassword_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("report");
        // E has AutoChangePassword set to No, which the bulk command would respect; the single
        // card's command changes it all the same.
        QTest::newRow("auto change No")
            << "E" << int(MessageBox::Answer::Yes) << Texts::kCardPasswordChanged;
        QTest::newRow("no password")
            << "Note" << int(MessageBox::Answer::Yes) << Texts::kPasswordNotFound;
        // An empty report means that no second box may follow the question.
        QTest::newRow("answered no") << "E" << int(MessageBox::Answer::No) << QString();
    }

    void changeCardPassword()
    {
        QFETCH(QString, card);
        QFETCH(int, answer);
        QFETCH(QString, report);
        QVERIFY(F().Open(kSingleSafe, "single.cfl"));
        State().views->Switches().showValues = true;
        F().Select(card);
        const QString before = F().CardsXml();
        // Counted after the card is selected, so that the final check measures just the row added
        // by the command.
        const int rows = State().views->List()->RowCount();
        MessageBox::QueueAnswer(MessageBox::Answer(answer));
        Window().Dispatch(CommandId::ChangeCardPassword);
        const QList<MessageBox::Shown> shown = MessageBox::TakeShown();
        QCOMPARE(shown[0].text, Texts::kChangeCardQuestion);
        QCOMPARE(shown[0].icon, MessageBox::Icon::Information);
        QCOMPARE(shown[0].buttons, MessageBox::Buttons::YesNo);
        QCOMPARE(shown.size(), report.isEmpty() ? 1 : 2);
        if (!report.isEmpty()) {
            QCOMPARE(shown[1].text, report);
            QCOMPARE(shown[1].icon, MessageBox::Icon::Information);
        }
        // Answering Yes is not enough to count as a change: the "no password" row answers Yes and
        // must still leave the safe untouched.
        const bool changed = report == Texts::kCardPasswordChanged;
        QCOMPARE(State().session.IsChanged(), changed);
        if (!changed) {
            QCOMPARE(F().CardsXml(), before);
            return;
        }
        QVERIFY(ValueText(CardNode(card), Schema::kPasswordValue) != "e1");
        QCOMPARE(ValueText(CardNode(card), Schema::kActualPasswordValue), Schema::kNo);
        // E starts with Password, AutoChangePassword and ActualPassword, so index 3 is the first
        // history entry.
        const QStringList history = ValuesFrom(card, 3);
        QCOMPARE(history.size(), 1);
        QVERIFY(history[0].startsWith(Schema::kOldPasswordPrefix));
        QVERIFY(history[0].endsWith("=e1"));
        // The list shows the new history row at once.
        QCOMPARE(State().views->List()->RowCount(), rows + 1);
    }
};

COFFREL_GUI_TEST_MAIN(PasswordCommandsTest)
#include "tst_PasswordCommands.moc"
