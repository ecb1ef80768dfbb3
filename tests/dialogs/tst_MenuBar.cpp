#include "app/MenuBar.h"
#include "resources/Icons.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QSet>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

Q_DECLARE_METATYPE(MenuBarKind)

namespace {

// A drop-down button as "Caption|command text|-|..." ("-" a separator), with " (hidden)"
// after a caption that is not shown.
QString DescribeDropDown(QAction *place, QToolButton *button)
{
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
    if (action->icon().isNull() || action->isChecked())
        return QStringLiteral("broken ") + action->toolTip();
    return QStringLiteral("%1 %2 %3")
        .arg(action->data().toInt())
        .arg(action->toolTip(),
             action->isCheckable() ? QStringLiteral("check") : QStringLiteral("push"));
}

struct BarContents
{
    QStringList dropDowns;
    QStringList toolButtons;
};

BarContents Describe(QToolBar *bar)
{
    BarContents contents;
    for (QAction *action : bar->actions()) {
        auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action));
        if (button && button->menu())
            contents.dropDowns << DescribeDropDown(action, button);
        else
            contents.toolButtons << DescribeToolButton(action);
    }
    return contents;
}

} // namespace

// The four menu bars: their buttons, popups, commands and start states.
class TestMenuBar : public QObject
{
    Q_OBJECT
private slots:
    void barHoldsItsButtonsAndPopups_data()
    {
        QTest::addColumn<MenuBarKind>("kind");
        QTest::addColumn<QStringList>("dropDowns");
        QTest::addColumn<QStringList>("toolButtons");
        const QString help = QStringLiteral("Help|40002 About|40020 Contents");
        QTest::newRow("safe open")
            << MenuBarKind::SafeOpen
            << QStringList{QStringLiteral(
                               "File|40015 New...|40014 Open...|40009 Save|40090 Merge Safe...|-|"
                               "40021 Change Safe Password...|40085 Lock Safe|-|40003 Exit"),
                           QStringLiteral("Edit|40110 Undo|40111 Redo|-|40112 Cut|40113 Copy|"
                                          "40114 Paste|-|40084 Find..."),
                           QStringLiteral("Tools|40018 Generate Password...|"
                                          "40019 Change All Passwords...|-|40017 Options..."),
                           help}
            << QStringList{QStringLiteral("40010 Enable Editing check"),
                           QStringLiteral("40013 Show Values check"),
                           QStringLiteral("40040 Show Not Actual Passwords check")};
        QTest::newRow("no safe")
            << MenuBarKind::NoSafe
            << QStringList{QStringLiteral("File|40015 New...|40014 Open...|-|40003 Exit"),
                           QStringLiteral("Tools|40018 Generate Password...|-|40017 Options..."),
                           help}
            << QStringList{};
        QTest::newRow("dialog edit with password paste")
            << MenuBarKind::DialogEditWithPassword
            << QStringList{QStringLiteral(
                   "Edit|40024 Copy|40025 Paste|40026 Paste Password|-|40038 Options...")}
            << QStringList{QStringLiteral("40024 Copy push"), QStringLiteral("40025 Paste push"),
                           QStringLiteral("40026 Paste Password push")};
        QTest::newRow("dialog edit")
            << MenuBarKind::DialogEdit << QStringList{QStringLiteral("Edit|40024 Copy|40025 Paste")}
            << QStringList{QStringLiteral("40024 Copy push"), QStringLiteral("40025 Paste push")};
    }

    void barHoldsItsButtonsAndPopups()
    {
        QFETCH(MenuBarKind, kind);
        QFETCH(QStringList, dropDowns);
        QFETCH(QStringList, toolButtons);
        QWidget owner;
        QToolBar *bar = CreateMenuBar(&owner, kind, {});
        QVERIFY(bar);
        QCOMPARE(bar->objectName(), QStringLiteral("menuBar"));
        const BarContents contents = Describe(bar);
        QCOMPARE(contents.dropDowns, dropDowns);
        QCOMPARE(contents.toolButtons, toolButtons);
    }

    void chosenCommandReachesTheDispatcher()
    {
        QWidget owner;
        QList<CommandId> chosen;
        CreateMenuBar(&owner, MenuBarKind::SafeOpen,
                      [&chosen](CommandId command) { chosen << command; });
        owner.findChild<QAction *>(QStringLiteral("action40009"))->trigger();
        owner.findChild<QAction *>(QStringLiteral("action40010"))->trigger();
        QCOMPARE(chosen, (QList<CommandId>{CommandId::Save, CommandId::EnableEditing}));
    }

    void mainWindowKeepsTheBarFixedAtTheBottom()
    {
        QMainWindow window;
        QToolBar *bar = CreateMenuBar(&window, MenuBarKind::NoSafe, {});
        QCOMPARE(window.toolBarArea(bar), Qt::BottomToolBarArea);
        QVERIFY(!bar->isMovable());
    }

    // Find is on the Edit button that is never shown; its key still works.
    void shortcutsFireOnTheMainWindow_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("command");
        QTest::newRow("about") << int(Qt::Key_A) << int(CommandId::About);
        QTest::newRow("exit") << int(Qt::Key_Q) << int(CommandId::Exit);
        QTest::newRow("find") << int(Qt::Key_F) << int(CommandId::Find);
    }

    void shortcutsFireOnTheMainWindow()
    {
        QFETCH(int, key);
        QFETCH(int, command);
        QMainWindow window;
        QList<CommandId> chosen;
        CreateMenuBar(&window, MenuBarKind::SafeOpen,
                      [&chosen](CommandId chosenCommand) { chosen << chosenCommand; });
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key(key), Qt::ControlModifier);
        QCOMPARE(chosen, QList<CommandId>{CommandId(command)});
    }

    void unknownKindMakesNoBar()
    {
        QWidget owner;
        QVERIFY(!CreateMenuBar(&owner, MenuBarKind(7), {}));
        QVERIFY(!owner.findChild<QToolBar *>());
    }

    // All nine pictures exist at 16 x 16 and no two look the same.
    void picturesAreDrawnAndDistinct()
    {
        QList<QIcon> icons{TreeItemIcon(TreeItemKind::Root), TreeItemIcon(TreeItemKind::Category),
                           TreeItemIcon(TreeItemKind::Card)};
        for (int picture = 0; picture <= int(ToolbarPicture::ShowNotActual); ++picture)
            icons << ToolbarIcon(ToolbarPicture(picture));
        QSet<QByteArray> seen;
        for (const QIcon &icon : icons) {
            const QImage image = icon.pixmap(16, 16).toImage();
            QCOMPARE(image.size(), QSize(16, 16));
            seen.insert(
                QByteArray(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes()));
        }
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
