/*
 * Checks the menu bars of the dialogs by turning them into text, and checks that the program's
 * icons are distinct. One test builds a bar of each kind, describes its drop-downs and picture
 * buttons as strings and compares these with the strings in its rows. Another triggers actions
 * found by object name and records which commands reach the callback. The icon test renders the
 * pictures and compares their raw pixels.
 */
#include "dialogs/DialogMenuBar.h"
#include "resources/Icons.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QSet>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

// Lets DialogBarKind serve as a column type for addColumn and QFETCH. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(DialogBarKind)

namespace {

// A drop-down button as "Caption|command text|-|..." ("-" a separator), with " (hidden)"
// after a caption that is not shown.
QString DescribeDropDown(QAction *place, QToolButton *button)
{
    // Asks the action for visibility, not the button: the bar is never shown in these tests, so
    // the button itself would report that it is not visible.
    QStringList parts{button->text()
                      + (place->isVisible() ? QString() : QStringLiteral(" (hidden)"))};
    for (QAction *action : button->menu()->actions()) {
        if (action->isSeparator())
            parts << QStringLiteral("-");
        else
            parts << QStringLiteral("%1 %2").arg(action->data().toInt()).arg(action->text());
    }
    return parts.join(QLatin1Char('|'));
}

// A picture button as "command tool tip push|check"; it must have a picture and start
// unchecked.
QString DescribeToolButton(QAction *action)
{
    // No expected string starts with "broken", so such a button fails the comparison and its tool
    // tip names it.
    if (action->icon().isNull() || action->isChecked())
        return QStringLiteral("broken ") + action->toolTip();
    // The last two texts go in with a single arg call, so a percent sign in a tool tip is not
    // taken for a placeholder.
    return QStringLiteral("%1 %2 %3")
        .arg(action->data().toInt())
        .arg(action->toolTip(),
             action->isCheckable() ? QStringLiteral("check") : QStringLiteral("push"));
}

// The order is kept within each list, but not how drop-downs and picture buttons are mixed in the
// bar.
struct BarContents
{
    QStringList dropDowns;
    QStringList toolButtons;
};

BarContents Describe(QToolBar *bar)
{
    BarContents contents;
    for (QAction *action : bar->actions()) {
        // A QToolBar makes a QToolButton for a plain action too, so the type alone does not tell
        // the two apart; having a menu does.
        auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action));
        if (button && button->menu())
            contents.dropDowns << DescribeDropDown(action, button);
        else
            contents.toolButtons << DescribeToolButton(action);
    }
    return contents;
}

} // namespace

// The two dialog menu bars: their buttons, popups and commands; and the pictures.
class TestMenuBar : public QObject
{
    Q_OBJECT
private slots:
    void barHoldsItsButtonsAndPopups_data()
    {
        QTest::addColumn<DialogBarKind>("kind");
        QTest::addColumn<QStringList>("dropDowns");
        QTest::addColumn<QStringList>("toolButtons");
        // Options appears in the popup alone and has no picture button.
        QTest::newRow("dialog edit with password paste")
            << DialogBarKind::EditWithPassword
            << QStringList{QStringLiteral(
                   "Edit|40024 Copy|40025 Paste|40026 Paste Password|-|40038 Options...")}
            << QStringList{QStringLiteral("40024 Copy push"), QStringLiteral("40025 Paste push"),
                           QStringLiteral("40026 Paste Password push")};
        QTest::newRow("dialog edit")
            << DialogBarKind::Edit << QStringList{QStringLiteral("Edit|40024 Copy|40025 Paste")}
            << QStringList{QStringLiteral("40024 Copy push"), QStringLiteral("40025 Paste push")};
    }

    void barHoldsItsButtonsAndPopups()
    {
        QFETCH(DialogBarKind, kind);
        QFETCH(QStringList, dropDowns);
        QFETCH(QStringList, toolButtons);
        QWidget owner;
        // The callback can stay empty, as this test triggers no action.
        QToolBar *bar = CreateDialogMenuBar(&owner, kind, {});
        QVERIFY(bar);
        QCOMPARE(bar->objectName(), QStringLiteral("menuBar"));
        const BarContents contents = Describe(bar);
        QCOMPARE(contents.dropDowns, dropDowns);
        QCOMPARE(contents.toolButtons, toolButtons);
    }

    void chosenCommandReachesTheDispatcher()
    {
        QWidget owner;
        // The exact list below checks that each trigger arrives once and in order.
        QList<CommandId> chosen;
        CreateDialogMenuBar(&owner, DialogBarKind::EditWithPassword,
                            [&chosen](CommandId command) { chosen << command; });
        owner.findChild<QAction *>(QStringLiteral("dialogPastePasswordAction"))->trigger();
        owner.findChild<QAction *>(QStringLiteral("dialogOptionsAction"))->trigger();
        QCOMPARE(chosen,
                 (QList<CommandId>{CommandId::DialogPastePassword, CommandId::DialogOptions}));
    }

    // All the pictures exist at 16 x 16 and no two look the same.
    void picturesAreDrawnAndDistinct()
    {
        QList<QIcon> icons{TreeItemIcon(TreeItemKind::Root), TreeItemIcon(TreeItemKind::Category),
                           TreeItemIcon(TreeItemKind::Card),
                           PasswordRevealIcon(PasswordShown::Yes)};
        // ShowNotActual must stay the last value, with no gaps before it; a picture added after it
        // would be left out.
        for (int picture = 0; picture <= int(ToolbarPicture::ShowNotActual); ++picture)
            icons << ToolbarIcon(ToolbarPicture(picture));
        QSet<QByteArray> seen;
        for (const QIcon &icon : icons) {
            const QImage image = icon.pixmap(16, 16).toImage();
            QCOMPARE(image.size(), QSize(16, 16));
            // This constructor copies the bytes, which is needed because the image is gone after
            // each pass.
            seen.insert(
                QByteArray(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes()));
        }
        // The set drops equal entries, so two identical pictures make it smaller than the list.
        QCOMPARE(seen.size(), icons.size());
        QVERIFY(!ProgramIcon().isNull());
    }
};

int RunMenuBarTests(int argc, char **argv)
{
    TestMenuBar test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_MenuBar.moc"
