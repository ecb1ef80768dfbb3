/*
 * Exercises the main window's menus, toolbars, keys and title with no safe, with an open one and
 * with a locked one. A typical test opens a safe built from kCards through the fixture, selects an
 * item, gives the tree or the list the focus and calls RefreshEditMenu(), after which the Edit
 * menu holds the rows of that view. The fixture leaves editing on and the switch commands toggle,
 * so a test that needs editing off dispatches EnableEditing once. Dialog scripts and message
 * answers are queued before the step that asks, and shown messages are read back afterwards.
 */
#include "EditingFixture.h"

#include "app/WindowMenus.h"
#include "clipboard/SecretClipboard.h"
#include "resources/CommandRegistry.h"
#include "resources/Texts.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QClipboard>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QRegularExpression>
#include <QSet>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

using namespace EditingTest;

namespace {

// Three cards and four values in one category, the numbers deleteSaysWhatGoes() expects. The cards
// differ in ActualPassword: Old says No, Shop says Yes, and Mail has none. Under Show Not Actual
// Passwords Shop leaves the tree, which switchesAgreeOnEveryPath() relies on.
const QString kCards
    = QStringLiteral("<Category Name=\"Internet\"><Card Name=\"Mail\">"
                     "<Value Name=\"Login\">me</Value><Value Name=\"Password\">pw1</Value>"
                     "</Card><Card Name=\"Old\"><Value Name=\"ActualPassword\">No</Value>"
                     "</Card><Card Name=\"Shop\"><Value Name=\"ActualPassword\">Yes</Value>"
                     "</Card></Category>");

QString Plain(QString text)
{
    // Strips the mark of the Alt key but keeps a literal ampersand. The pattern takes an & not
    // followed by another one: E&xit becomes Exit, and in A && B only the second of the pair goes,
    // which leaves A & B.
    return text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
}

// A menu as "Title|number text [key]|-|..." with "(off)" after a grayed row.
QString DescribeMenu(const QMenu *menu)
{
    QStringList parts{Plain(menu->title())};
    for (const QAction *action : menu->actions()) {
        if (action->isSeparator()) {
            parts << QStringLiteral("-");
            continue;
        }
        // The number is the command stored in the action's data. Save, for example, comes out as
        // 40009 Save [Ctrl+S], with (off) added while it is grayed.
        QString row
            = QStringLiteral("%1 %2").arg(action->data().toInt()).arg(Plain(action->text()));
        if (!action->shortcut().isEmpty())
            row += QStringLiteral(" [%1]").arg(action->shortcut().toString());
        if (!action->isEnabled())
            row += QStringLiteral(" (off)");
        parts << row;
    }
    return parts.join(QLatin1Char('|'));
}

// Finds a top-level menu by its object name, so neither the title's text nor its Alt mark matters.
// Submenus are not searched, and an unknown name gives null.
QMenu *MenuNamed(const QMenuBar *bar, const QString &name)
{
    for (QAction *action : bar->actions()) {
        if (action->menu() && action->menu()->objectName() == name)
            return action->menu();
    }
    return nullptr;
}

// The enabled rows of a menu, up to its first separator that follows the view's rows.
QStringList EnabledTexts(const QList<QAction *> &actions)
{
    // Separators and grayed rows are dropped and the order is kept, so one comparison checks both
    // which commands are on and where they stand.
    QStringList texts;
    for (const QAction *action : actions) {
        if (!action->isSeparator() && action->isEnabled())
            texts << Plain(action->text());
    }
    return texts;
}

} // namespace

// The menu bar at the top and the switches' toolbar: their items, graying and keys for
// each state, the Edit menu against the view's context menu, the switches on every path,
// and the title.
class MenuBarTest : public QObject, private WindowOwner
{
    Q_OBJECT
private:
    QMenuBar *Bar() { return Window().menuBar(); }

    void ShowWindow()
    {
        // Key presses and focus checks need an active window, not just a shown one, so the wait is
        // part of showing it.
        Window().show();
        QVERIFY(QTest::qWaitForWindowActive(&Window()));
    }

    // The tree or the list, by the name a table row gives it.
    QWidget *View(const QString &view)
    {
        return view == "tree" ? static_cast<QWidget *>(State().views->Tree())
                              : static_cast<QWidget *>(State().views->List());
    }

    // Makes item current and puts the keyboard focus into the named view.
    void FocusOn(const QString &item, const QString &view)
    {
        // The focused view decides whose rows the Edit menu takes, so tests call this before
        // RefreshEditMenu(). Focus may arrive later than setFocus() returns, hence the retrying
        // comparison.
        m_fixture.Select(item);
        QWidget *target = View(view);
        target->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), target);
    }

private Q_SLOTS:
    void init() { FreshProgram(); }
    void cleanup() { StopProgram(); }

    void menusPerState_data()
    {
        QTest::addColumn<bool>("safeOpen");
        QTest::addColumn<QStringList>("menus");
        const QString help = "Help|40002 About [Ctrl+A]|40020 Contents [F1]";
        // Without a safe the Edit and View menus are missing altogether, not just grayed, and File
        // has no Save, Merge or Lock.
        QTest::newRow("no safe")
            << false
            << QStringList{"File|40015 New... [Ctrl+N]|40014 Open... [Ctrl+O]|"
                           "40100 Open Recent (off)|-|40091 Import...|-|"
                           "40003 Exit [Ctrl+Q]",
                           "Tools|40018 Generate Password... [Ctrl+G]|-|40017 Options...", help};
        // Here the root is current and editing is off: Add Category and Paste are the root's own
        // rows in the Edit menu, both grayed. With a card or a category current, other rows would
        // take their place.
        QTest::newRow("safe open")
            << true
            << QStringList{
                   "File|40015 New... [Ctrl+N]|40014 Open... [Ctrl+O]|40100 Open Recent|"
                   "40009 Save [Ctrl+S]|40090 Merge Safe...|-|"
                   "40091 Import...|40092 Export...|-|"
                   "40021 Change Safe Password...|40085 Lock Safe [Ctrl+L]|-|"
                   "40003 Exit [Ctrl+Q]",
                   "Edit|40110 Undo [Ctrl+Z] (off)|40111 Redo [Ctrl+Shift+Z] (off)|-|"
                   "1000 Add Category [Ins] (off)|1004 Paste [Ctrl+V] (off)|-|"
                   "40084 Find... [Ctrl+F]|40130 Find Next [F3]|"
                   "40131 Search Cards [Ctrl+K]",
                   "View|40010 Enable Editing [Ctrl+E]|40013 Show Values [Ctrl+H]|"
                   "40040 Show Not Actual Passwords [Ctrl+T]",
                   "Tools|40018 Generate Password... [Ctrl+G]|40019 Change All Passwords...|"
                   "40120 Password Report...|-|40017 Options...",
                   help};
    }

    void menusPerState()
    {
        QFETCH(bool, safeOpen);
        QFETCH(QStringList, menus);
        if (safeOpen) {
            QVERIFY(m_fixture.Open(kCards));
            Window().Dispatch(CommandId::EnableEditing); // back off, as after opening
            State().views->Tree()->setCurrentItem(State().views->Tree()->RootItem());
        } else {
            m_fixture.program.Start();
        }
        QStringList shown;
        QString titles;
        for (QAction *action : Bar()->actions()) {
            shown << DescribeMenu(action->menu());
            // The titles are kept raw here, with the & that Plain() strips. One mark a menu gives
            // 3 without a safe (File, Tools, Help) and 5 with one.
            titles += action->text() + QLatin1Char(' ');
        }
        QCOMPARE(shown, menus);
        // Every menu has an Alt key of its own.
        QCOMPARE(titles.count(QLatin1Char('&')), menus.size());
        auto *switches = Window().findChild<QToolBar *>(QStringLiteral("switchBar"));
        // isVisibleTo() tells whether the bar would show if the window did, so this works without
        // showing the window.
        QCOMPARE(switches->isVisibleTo(&Window()), safeOpen);
        // The toolbar: a picture, the tool tip and an unchecked check button per switch.
        QStringList buttons;
        for (const QAction *action : switches->actions()) {
            QVERIFY(!action->icon().isNull());
            QVERIFY(action->isCheckable() && !action->isChecked());
            buttons << QStringLiteral("%1 %2").arg(action->data().toInt()).arg(action->toolTip());
        }
        QCOMPARE(buttons,
                 (QStringList{"40010 Enable Editing (Ctrl+E)", "40013 Show Values (Ctrl+H)",
                              "40040 Show Not Actual Passwords (Ctrl+T)"}));
    }

    // The Edit menu shows the very rows of the current view's context menu, grayed alike.
    void editMenuHoldsTheViewsCommands_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("view");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QStringList>("enabled");
        const QStringList category{"Cut", "Copy", "Add Category", "Add Card", "Edit", "Delete"};
        QTest::newRow("root, editing off") << "Safe"
                                           << "tree" << false << false << QStringList{};
        QTest::newRow("root") << "Safe"
                              << "tree" << true << false << QStringList{"Add Category"};
        QTest::newRow("category") << "Internet"
                                  << "tree" << true << false << category;
        // These four stay on for a card in all three of its cases, whatever the editing and the
        // value switches say: copying a login or opening its page changes nothing in the safe.
        const QStringList cardValues{"Copy Login", "Copy Password", "Open URL", "Copy URL"};
        QTest::newRow("card") << "Mail"
                              << "tree" << true << false
                              << QStringList{"Cut",
                                             "Copy",
                                             "Add Value",
                                             "Edit",
                                             "Delete",
                                             "Change Password",
                                             "Password History..."}
                                     + cardValues + QStringList{"Add One-Time Password..."};
        QTest::newRow("list, editing off, shown")
            << "Mail"
            << "list" << false << true
            << QStringList{"Copy Text", "Password History..."} + cardValues;
        QTest::newRow("list, editing on, hidden")
            << "Mail"
            << "list" << true << false
            << QStringList{"Cut",  "Copy",   "Copy Text",          "Add Value",
                           "Edit", "Delete", "Password History..."}
                   + cardValues;
    }

    void editMenuHoldsTheViewsCommands()
    {
        QFETCH(QString, item);
        QFETCH(QString, view);
        QFETCH(bool, editing);
        QFETCH(bool, shown);
        QFETCH(QStringList, enabled);
        QVERIFY(m_fixture.Open(kCards));
        ShowWindow();
        if (!editing)
            Window().Dispatch(CommandId::EnableEditing);
        if (shown)
            Window().Dispatch(CommandId::ShowValues);
        FocusOn(item, view);
        Window().Menus().RefreshEditMenu();

        QMenu *context = view == "list" ? State().views->ValueMenu() : State().views->TreeMenu();
        QMenu *edit = MenuNamed(Bar(), QStringLiteral("editMenu"));
        // Below Undo, Redo and a separator; the view's Cut, Copy and Paste are the menu's only
        // ones.
        constexpr int kOwnRows = 3;
        // Skips Undo, Redo and their separator, then takes as many rows as the context menu has.
        // The comparison is of pointers: both menus must hold the very same actions, so their
        // text, key and graying can't drift apart.
        const QList<QAction *> rows = edit->actions().mid(kOwnRows, context->actions().size());
        QCOMPARE(rows, context->actions());
        for (const QString &text : {Texts::kCutItem, Texts::kCopyItem, Texts::kPasteItem}) {
            const auto same = [&text](const QAction *action) {
                return action->text() == text;
            };
            // Zero has to pass as well as one. At the root, for example, the view gives Paste but
            // neither Cut nor Copy.
            QVERIFY(std::count_if(edit->actions().cbegin(), edit->actions().cend(), same) <= 1);
        }
        QCOMPARE(EnabledTexts(rows), enabled);
        // The context menu, when it opens, grays the same rows.
        State().views->Commands().RefreshEnabled();
        QCOMPARE(EnabledTexts(context->actions()), enabled);
    }

    void switchesAgreeOnEveryPath_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("path");
        const QList<std::pair<const char *, CommandId>> switches{
            {"editing", CommandId::EnableEditing},
            {"values", CommandId::ShowValues},
            {"not actual", CommandId::ShowNotActual}};
        // Three switches by five ways give 15 rows, with names like "values by toolbar click". The
        // command travels as an int because the column is declared so, and is cast back in the
        // test.
        for (const auto &[name, command] : switches) {
            for (const char *path : {"key", "toolbar click", "toggle", "accessibility", "menu"})
                QTest::addRow("%s by %s", name, path) << int(command) << QString(path);
        }
    }

    // Whichever way a switch is toggled, its menu item, its button, the switch itself and
    // what the views show stay equal: twice toggled, all are back.
    void switchesAgreeOnEveryPath()
    {
        QFETCH(int, command);
        QFETCH(QString, path);
        QVERIFY(m_fixture.Open(kCards));
        // Editing is switched off first so that all three switches start unchecked, as the loop
        // below expects its first toggle to turn a switch on.
        Window().Dispatch(CommandId::EnableEditing);
        ShowWindow();
        // With Mail selected, row 1 of the list is its Password, pw1, which the check of the
        // values switch reads.
        m_fixture.Select(QStringLiteral("Mail"));
        QAction *action = Window().Menus().Switch(CommandId(command));
        QVERIFY(action);
        // The button is the one the toolbar made for this action, and the View menu holds the same
        // action object, so the checks below follow one state seen in several places.
        auto *button
            = qobject_cast<QToolButton *>(Window().Menus().SwitchBar()->widgetForAction(action));
        QVERIFY(button);
        QMenu *view = MenuNamed(Bar(), QStringLiteral("viewMenu"));
        QVERIFY(view->actions().contains(action));

        // Each way enters the program at a different point. The key needs the active window and
        // its shortcut, the click goes through the button's mouse handling, the accessibility call
        // is what assistive tools use, and trigger() is what choosing the menu item does. toggle()
        // emits toggled but not triggered, so a switch that listened to triggered alone would fail
        // there.
        auto toggle = [&] {
            if (path == "key") {
                QTest::keySequence(&Window(), action->shortcut());
            } else if (path == "toolbar click") {
                QTest::mouseClick(button, Qt::LeftButton);
            } else if (path == "toggle") {
                action->toggle();
            } else if (path == "accessibility") {
                QAccessibleInterface *face = QAccessible::queryAccessibleInterface(button);
                QVERIFY(face && face->actionInterface());
                face->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
            } else {
                action->trigger();
            }
        };
        for (bool expected : {true, false}) {
            toggle();
            QCOMPARE(action->isChecked(), expected);
            QCOMPARE(button->isChecked(), expected);
            const ViewController &views = *State().views;
            if (command == int(CommandId::EnableEditing))
                QCOMPARE(views.Switches().editing, expected);
            if (command == int(CommandId::ShowValues)) {
                QCOMPARE(views.Switches().showValues, expected);
                QCOMPARE(views.List()->topLevelItem(1)->text(1),
                         expected ? QStringLiteral("pw1") : Texts::kHiddenValue);
            }
            if (command == int(CommandId::ShowNotActual)) {
                QCOMPARE(views.Switches().notActualOnly, expected);
                // Shop says Yes for ActualPassword, so it is gone from the tree exactly while the
                // switch is on; Item() gives null for what the tree does not show.
                QCOMPARE(m_fixture.Item(QStringLiteral("Shop")) == nullptr, expected);
            }
        }
    }

    // Tab goes from the tree to the list, on through the command bar's buttons and to the
    // switches, where Space toggles one.
    void tabReachesTheSwitches()
    {
        QVERIFY(m_fixture.Open(kCards));
        ShowWindow();
        State().views->Tree()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(State().views->Tree()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(State().views->List()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QToolBar *commandBar = Window().Menus().CommandBar();
        QCOMPARE(QApplication::focusWidget()->parentWidget(), commandBar);
        QAction *editing = Window().Menus().Switch(CommandId::EnableEditing);
        QWidget *button = Window().Menus().SwitchBar()->widgetForAction(editing);
        // Tabs through the rest of the command bar and stops as soon as the focus has left it. The
        // steps are capped at the bar's number of actions, so a focus that never leaves ends in a
        // failed comparison and not in an endless loop.
        for (qsizetype step = 0; step < commandBar->actions().size()
                                 && QApplication::focusWidget()->parentWidget() == commandBar;
             ++step)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), button);
        // Compared with the state before, since the fixture leaves editing on and Space therefore
        // turns it off here.
        const bool before = editing->isChecked();
        QTest::keyClick(button, Qt::Key_Space);
        QCOMPARE(editing->isChecked(), !before);
        QCOMPARE(State().views->Switches().editing, !before);
    }

    // The command bar before the switches: named for screen readers, each button with its
    // picture, its tool tip naming the key, and its name; shown while a safe is open and
    // unlocked, and Add Card only where a card can go.
    void commandBarHoldsTheCommonCommands()
    {
        QVERIFY(m_fixture.Open(kCards));
        ShowWindow();
        QToolBar *bar = Window().findChild<QToolBar *>(QStringLiteral("commandBar"));
        QVERIFY(bar);
        QCOMPARE(bar->windowTitle(), QStringLiteral("Commands"));
        QCOMPARE(bar->accessibleName(), QStringLiteral("Commands"));
        QCOMPARE(Window().Menus().SwitchBar()->accessibleName(), QStringLiteral("Switches"));
        QVERIFY(bar->isVisible());
        QStringList buttons;
        QStringList names;
        for (QAction *action : bar->actions()) {
            if (action->isSeparator())
                continue;
            QVERIFY(!action->icon().isNull());
            buttons << QStringLiteral("%1 %2").arg(action->data().toInt()).arg(action->toolTip());
            names << bar->widgetForAction(action)->accessibleName();
        }
        // The tool tip carries the key in brackets and drops the dots of Generate Password...,
        // while the name read to the user keeps them.
        QCOMPARE(buttons, (QStringList{"40009 Save (Ctrl+S)", "40085 Lock Safe (Ctrl+L)",
                                       "1001 Add Card (Ins)", "1024 Copy Login (Ctrl+B)",
                                       "1025 Copy Password (Ctrl+Shift+P)",
                                       "40018 Generate Password (Ctrl+G)"}));
        QCOMPARE(names, (QStringList{"Save", "Lock Safe", "Add Card", "Copy Login", "Copy Password",
                                     "Generate Password..."}));
        QAction *addCard = Window().Commands().Action(CommandId::AddCard);
        // A card can go into a category only: the root and a card itself leave Add Card off. The
        // refresh after each selection brings the state up to date before it is read.
        for (const auto &[item, enabled] :
             {std::pair{"Safe", false}, std::pair{"Internet", true}, std::pair{"Mail", false}}) {
            FocusOn(QString::fromLatin1(item), QStringLiteral("tree"));
            Window().Menus().RefreshEditMenu();
            QVERIFY2(addCard->isEnabled() == enabled, item);
        }
        Window().Dispatch(CommandId::LockSafe);
        QVERIFY(!bar->isVisible());
    }

    void titleNamesTheSafeAndItsChanges()
    {
        m_fixture.program.Start();
        QCOMPARE(Window().windowTitle(), Texts::kProgramName);
        QVERIFY(m_fixture.Open(kCards, QStringLiteral("bank.cfl")));
        // Qt draws [*] as an asterisk while the window is modified and as nothing otherwise, but
        // windowTitle() returns it as it is. The title text therefore stays the same while this
        // safe is open, and changes are read from isWindowModified().
        QCOMPARE(Window().windowTitle(), QStringLiteral("bank.cfl[*] \u2013 Coffrel"));
        QVERIFY(!Window().isWindowModified());
        State().session.MarkChanged();
        QVERIFY(Window().isWindowModified());
        Window().Dispatch(CommandId::Save);
        QVERIFY(!Window().isWindowModified());
        QCOMPARE(Window().statusBar()->currentMessage(), Texts::kSavedStatus.arg("bank.cfl"));
        // A cancelled Open keeps the safe and its title.
        FileDialog::QueueFileName(QString());
        Window().Dispatch(CommandId::Open);
        QCOMPARE(Window().windowTitle(), QStringLiteral("bank.cfl[*] \u2013 Coffrel"));
        QVERIFY(!Window().isWindowModified());
    }

    void viewKeysRunTheirCommands_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("view");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("shows"); // the dialog's caption or the message's text
        QTest::newRow("Delete on a category")
            << "Internet"
            << "tree" << int(Qt::Key_Delete) << Texts::kDeleteQuestion;
        QTest::newRow("F2 on a card") << "Mail"
                                      << "tree" << int(Qt::Key_F2) << Texts::kEnterValueCaption;
        // Insert follows the current item: on a category it adds a card, in the list it opens the
        // value dialog, and at the root the same key belongs to Add Category.
        QTest::newRow("Insert on a category")
            << "Internet"
            << "tree" << int(Qt::Key_Insert) << Texts::kCardAddingCaption;
        QTest::newRow("Enter on a value")
            << "Mail"
            << "list" << int(Qt::Key_Return) << Texts::kEnterValueCaption;
        QTest::newRow("Insert in the list")
            << "Mail"
            << "list" << int(Qt::Key_Insert) << Texts::kEnterValueCaption;
        QTest::newRow("Delete in the list")
            << "Mail"
            << "list" << int(Qt::Key_Delete) << Texts::kDeleteQuestion;
    }

    void viewKeysRunTheirCommands()
    {
        QFETCH(QString, item);
        QFETCH(QString, view);
        QFETCH(int, key);
        QFETCH(QString, shows);
        QVERIFY(m_fixture.Open(kCards));
        ShowWindow();
        FocusOn(item, view);
        QWidget *target = View(view);
        QString caption;
        // The script notes the caption and rejects the dialog, so the safe is unchanged. Delete
        // asks with a message box instead, so in those rows the script stays unused and is cleared
        // before the comparisons; otherwise it would answer a later dialog.
        ModalDialog::QueueScript([&caption](ModalDialog &dialog) {
            caption = dialog.windowTitle();
            dialog.reject();
        });
        QTest::keyClick(target, Qt::Key(key));
        const QList<MessageBox::Shown> shown = MessageBox::TakeShown();
        if (shows == Texts::kDeleteQuestion) {
            ModalDialog::ClearScripts();
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown.first().text, Texts::kDeleteQuestion);
            QVERIFY(!shown.first().informative.isEmpty());
            return;
        }
        QCOMPARE(caption, shows);
    }

    // "Delete?" stays as it is; the line under it says what goes.
    void deleteSaysWhatGoes()
    {
        QVERIFY(m_fixture.Open(kCards));
        m_fixture.Select(QStringLiteral("Internet"));
        Window().Dispatch(CommandId::DeleteCategory);
        const QList<MessageBox::Shown> shown = MessageBox::TakeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text, Texts::kDeleteQuestion);
        // The count goes through the whole category: Login and Password in Mail and one
        // ActualPassword each in Old and Shop make 2 + 1 + 1 = 4 values in 3 cards.
        QCOMPARE(shown.first().informative,
                 QStringLiteral("\"Internet\" goes with everything in it: 3 cards and 4 values."));
        // No answer was queued, and the category is still there: an unanswered question must not
        // delete.
        QVERIFY(m_fixture.Item(QStringLiteral("Internet")));
    }

    // Ctrl+C in the list is Copy Text: the value, marked as a secret; closing the safe
    // takes it off the clipboard again.
    void copyKeyInTheListCopiesTheSecretWay()
    {
        QVERIFY(m_fixture.Open(kCards));
        ShowWindow();
        Window().Dispatch(CommandId::ShowValues);
        m_fixture.Select(QStringLiteral("Mail"));
        m_fixture.SelectRows({1});
        State().views->List()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(State().views->List()));
        QTest::keyClick(State().views->List(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("pw1"));
        // Besides the text, the clipboard data carries an extra format that marks it as a secret.
        // Plain text alone would pass the check above but not this one.
        QCOMPARE(QApplication::clipboard()->mimeData()->data(SecretClipboard::kHintFormat),
                 SecretClipboard::kSecretHint);
        QCOMPARE(Window().statusBar()->currentMessage(), Texts::kCopiedStatus.arg(30));
        // The safe's values leave the clipboard with the safe.
        QVERIFY(m_fixture.Open(kCards, QStringLiteral("second.cfl")));
        QCOMPARE(QApplication::clipboard()->text(), QString());
    }

    // An ambiguous key fires nothing: in every view, each key belongs to one action of the
    // window, its menu bar or the current view's commands in the Edit menu.
    void everyKeyIsBoundOnce_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("view");
        QTest::newRow("root") << "Safe"
                              << "tree";
        QTest::newRow("category") << "Internet"
                                  << "tree";
        QTest::newRow("card") << "Mail"
                              << "tree";
        QTest::newRow("list") << "Mail"
                              << "list";
    }

    void everyKeyIsBoundOnce()
    {
        QFETCH(QString, item);
        QFETCH(QString, view);
        QVERIFY(m_fixture.Open(kCards));
        ShowWindow();
        FocusOn(item, view);
        // Without the refresh the Edit menu might not hold the rows of the focused view, and their
        // keys would be missing from the check.
        Window().Menus().RefreshEditMenu();
        QList<QAction *> actions = Window().actions();
        for (QAction *title : Bar()->actions()) {
            if (QMenu *menu = title->menu())
                actions += menu->actions();
        }
        // A switch is one action, in the window and in the View menu alike.
        const QSet<QAction *> distinct(actions.cbegin(), actions.cend());
        // Maps a key to the names of the actions that hold it. An action's further shortcuts count
        // too, so shortcuts() is used and not shortcut(). Two holders of Ins would fail with a
        // message like Ins: Add Category, Add Card.
        QHash<QString, QStringList> owners;
        for (const QAction *action : distinct) {
            for (const QKeySequence &key : action->shortcuts())
                owners[key.toString()] << Plain(action->text());
        }
        for (auto it = owners.cbegin(); it != owners.cend(); ++it)
            QVERIFY2(it.value().size() == 1,
                     qPrintable(it.key() + QStringLiteral(": ") + it.value().join(", ")));
        // Guards against passing on an empty map, and makes sure that these keys are bound in
        // every view of the table.
        for (const char *key : {"Ctrl+V", "Ctrl+Z", "Ctrl+L", "Ctrl+F", "Ctrl+H", "Ins"})
            QVERIFY2(owners.contains(QString::fromLatin1(key)), key);
    }

    // Ctrl+X and Ctrl+V move a card as one step, which Ctrl+Z takes back.
    void cutAndPasteKeysMoveACard()
    {
        QVERIFY(m_fixture.Open(QStringLiteral("<Category Name=\"A\"><Card Name=\"Mail\"/>"
                                              "</Category><Category Name=\"B\"/>")));
        ShowWindow();
        CategoryTree *tree = State().views->Tree();
        tree->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(tree));
        m_fixture.Select(QStringLiteral("Mail"));
        // A shortcut reaches only an enabled action, and which rows are on depends on the current
        // item. So the refresh follows each selection, before Cut here and before Paste below.
        Window().Menus().RefreshEditMenu();
        QTest::keyClick(tree, Qt::Key_X, Qt::ControlModifier);
        QVERIFY(State().views->CopyBuffer().IsCut());
        m_fixture.Select(QStringLiteral("B"));
        Window().Menus().RefreshEditMenu();
        QTest::keyClick(tree, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(m_fixture.Item(QStringLiteral("Mail"))->parent()->text(0), QStringLiteral("B"));
        QCOMPARE(m_fixture.Item(QStringLiteral("A"))->childCount(), 0);
        // One Ctrl+Z has to undo the whole move: Mail is back under A after a single press.
        QTest::keyClick(tree, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(m_fixture.Item(QStringLiteral("Mail"))->parent()->text(0), QStringLiteral("A"));
    }

    // A safe named by a later start, or chosen in Open Recent: the save question comes
    // first, and a file that is not there is said.
    void openingANamedSafeAsksToSaveFirst()
    {
        // Two safes are opened in turn, so the recent list later has second.cfl first and this one
        // at index 1.
        QVERIFY(m_fixture.Open(kCards));
        const QString first = State().session.Path();
        QVERIFY(m_fixture.Open(kCards, QStringLiteral("second.cfl")));
        State().session.MarkChanged();
        MessageBox::QueueAnswer(MessageBox::Answer::Cancel);
        Window().OpenSafeAt(first);
        QCOMPARE(GuiTest::ShownTexts(), QStringList{Texts::kSaveQuestion});
        QVERIFY(State().session.Path().endsWith(QStringLiteral("second.cfl")));

        // Clears the change by hand; otherwise opening the next safe would ask to save again, with
        // no answer queued.
        State().session.SetChanged(false);
        QMenu *recent = Bar()->findChild<QMenu *>(QStringLiteral("recentMenu"));
        // Sends the signal that opening the menu would, before its rows are counted.
        emit recent->aboutToShow();
        QCOMPARE(recent->actions().size(), 2);
        QVERIFY(recent->actions().at(1)->text().endsWith(first));
        GuiTest::QueueOpenPassword(kPassword);
        recent->actions().at(1)->trigger();
        QCOMPARE(State().session.Path(), first);
        QVERIFY(State().session.IsOpen());

        const QString missing = m_fixture.dir.filePath(QStringLiteral("gone.cfl"));
        Window().OpenSafeAt(missing);
        const QList<MessageBox::Shown> shown = MessageBox::TakeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text, Texts::kFileCannotBeOpened);
        QCOMPARE(shown.first().informative, Texts::kNoSuchSafe.arg(missing));
        // A missing file must be found out before the open safe is let go, so the first one is
        // still there.
        QVERIFY(State().session.IsOpen());
        QCOMPARE(State().session.Path(), first);
    }

    void splitterStartsAtTheViewsProportions()
    {
        m_fixture.program.Start();
        Window().resize(700, 700);
        ShowWindow();
        const QList<int> sizes = Window().Splitter()->sizes();
        // The tree comes first and the list second, in the ratio 147 to 121. Sharing 700 pixels as
        // 384 and 316 gives 46464 - 46452 = 12, while the limit of 536 equals two pixels moved
        // from one to the other.
        QVERIFY2(qAbs(sizes[0] * 121 - sizes[1] * 147) <= 2 * 268,
                 qPrintable(QStringLiteral("%1 / %2").arg(sizes[0]).arg(sizes[1])));
    }
};

COFFREL_GUI_TEST_MAIN(MenuBarTest)
#include "tst_MenuBar.moc"
