#include "EditingFixture.h"

#include "app/WindowCommandTable.h"
#include "app/WindowMenus.h"
#include "dialogs/DialogMenuBar.h"
#include "resources/CommandRegistry.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QToolBar>

#include <bit>

using namespace EditingTest;

namespace {

const QString kCards
    = QStringLiteral("<Category Name=\"Internet\"><Card Name=\"Mail\">"
                     "<Value Name=\"Login\">me</Value><Value Name=\"Password\">pw1</Value>"
                     "</Card></Category>");

QString NameOf(CommandId command)
{
    return QString::fromLatin1(RowOf(command)->name);
}

QString PlaceName(CommandPlace place)
{
    static const char *const kNames[] = {
        "File menu",        "Edit menu",      "View menu",     "Tools menu", "Help menu",
        "switches",         "root menu",      "category menu", "card menu",  "value menu",
        "dialog Edit menu", "dialog buttons", "command bar",
    };
    const int bit = std::countr_zero(static_cast<unsigned>(place));
    return QString::fromLatin1(kNames[bit]);
}

QList<CommandPlace> AllPlaces()
{
    QList<CommandPlace> places;
    for (unsigned bit = 1; bit <= static_cast<unsigned>(CommandPlace::CommandBar); bit <<= 1)
        places << static_cast<CommandPlace>(bit);
    return places;
}

QList<QAction *> MenuRows(const QMenuBar *bar, const QString &name)
{
    for (QAction *action : bar->actions()) {
        if (action->menu() && action->menu()->objectName() == name)
            return action->menu()->actions();
    }
    return {};
}

// The rows that run commands: no separators, no places of drop-down buttons.
QList<QAction *> CommandRows(const QList<QAction *> &actions)
{
    QList<QAction *> rows;
    for (QAction *action : actions) {
        if (!action->isSeparator() && !action->objectName().endsWith(QStringLiteral("Place")))
            rows << action;
    }
    return rows;
}

// Each key that works at once, with the names of what it would run.
QHash<QString, QStringList> BoundKeys(QMainWindow &window)
{
    QList<QAction *> actions = window.actions();
    for (QAction *menu : window.menuBar()->actions())
        actions += menu->menu() ? menu->menu()->actions() : QList<QAction *>();
    // A button's key works while its bar shows, whatever menu holds its action.
    for (QToolBar *bar : window.findChildren<QToolBar *>()) {
        if (bar->isVisible())
            actions += bar->actions();
    }
    QHash<QString, QStringList> keys;
    QSet<QAction *> seen;
    for (QAction *action : actions) {
        if (seen.contains(action))
            continue;
        seen.insert(action);
        for (const QKeySequence &key : action->shortcuts())
            keys[key.toString()] << action->objectName();
    }
    for (QShortcut *shortcut : window.findChildren<QShortcut *>())
        keys[shortcut->key().toString()] << QStringLiteral("shortcut");
    return keys;
}

} // namespace

// The command table against what the window and the dialogs show: every command in the
// places its row names and nowhere else, one action for all of them, and each key bound to
// one command at a time.
class CommandTableTest : public QObject, private WindowOwner
{
    Q_OBJECT
private:
    // What each place of the window shows while the tree's root is current.
    QHash<CommandPlace, QList<QAction *>> WindowPlaces()
    {
        const ViewController &views = *State().views;
        QMenuBar *bar = Window().menuBar();
        QList<QAction *> edit = MenuRows(bar, QStringLiteral("editMenu"));
        // The window puts the current view's rows into the Edit menu; they have places of
        // their own.
        for (QAction *row : views.RootMenu()->actions())
            edit.removeAll(row);
        return {
            {CommandPlace::FileMenu, CommandRows(MenuRows(bar, QStringLiteral("fileMenu")))},
            {CommandPlace::EditMenu, CommandRows(edit)},
            {CommandPlace::ViewMenu, CommandRows(MenuRows(bar, QStringLiteral("viewMenu")))},
            {CommandPlace::ToolsMenu, CommandRows(MenuRows(bar, QStringLiteral("toolsMenu")))},
            {CommandPlace::HelpMenu, CommandRows(MenuRows(bar, QStringLiteral("helpMenu")))},
            {CommandPlace::SwitchBar, CommandRows(Window().Menus().SwitchBar()->actions())},
            {CommandPlace::CommandBar, CommandRows(Window().Menus().CommandBar()->actions())},
            {CommandPlace::RootMenu, CommandRows(views.RootMenu()->actions())},
            {CommandPlace::CategoryMenu, CommandRows(views.CategoryMenu()->actions())},
            {CommandPlace::CardMenu, CommandRows(views.CardMenu()->actions())},
            {CommandPlace::ValueMenu, CommandRows(views.ValueMenu()->actions())},
        };
    }

private Q_SLOTS:
    void init() { FreshProgram(); }
    void cleanup() { StopProgram(); }

    void everyCommandIsShownWhereItsRowSays()
    {
        QVERIFY(m_fixture.Open(kCards));
        m_fixture.Select(Texts::kRootItem);
        Window().Menus().RefreshEditMenu();
        QHash<CommandPlace, QList<QAction *>> shown = WindowPlaces();
        QWidget dialog;
        QToolBar *dialogBar = CreateDialogMenuBar(&dialog, DialogBarKind::EditWithPassword, {});
        QVERIFY(dialogBar);
        shown[CommandPlace::DialogEditMenu]
            = CommandRows(dialog.findChild<QMenu *>(QStringLiteral("editMenu"))->actions());
        shown[CommandPlace::DialogButtons] = CommandRows(dialogBar->actions());
        const CommandRegistry &windowCommands = Window().Commands();
        const auto *dialogCommands = dialog.findChild<CommandRegistry *>();
        QVERIFY(dialogCommands);

        for (const CommandRow &row : CommandTable()) {
            const bool inDialog
                = row.places
                  & (CommandPlaces(CommandPlace::DialogEditMenu) | CommandPlace::DialogButtons);
            QAction *own = (inDialog ? dialogCommands : &windowCommands)->Action(row.command);
            QVERIFY2(own, row.name);
            QCOMPARE(own->objectName(), NameOf(row.command) + QStringLiteral("Action"));
            for (CommandPlace place : AllPlaces()) {
                const bool listed = row.places.testFlag(place);
                QVERIFY2(
                    shown[place].contains(own) == listed,
                    qPrintable(NameOf(row.command) + QStringLiteral(" in ") + PlaceName(place)));
            }
        }
        // Nothing is shown that is not the command's own action.
        for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
            for (QAction *action : it.value()) {
                const CommandId command = static_cast<CommandId>(action->data().toInt());
                QVERIFY2(RowOf(command), qPrintable(action->objectName()));
                QVERIFY2(RowOf(command)->places.testFlag(it.key()),
                         qPrintable(action->objectName()));
            }
        }
    }

    // A row without its function would give a menu item that does nothing; only the
    // submenu of the last safes has none, as its items open the safes.
    void everyWindowCommandRunsAFunction()
    {
        for (const CommandRow &row : WindowCommandTable())
            QVERIFY2(row.run || row.command == CommandId::OpenRecent, row.name);
        for (const CommandRow &row : DialogCommandTable())
            QVERIFY2(!row.run && !row.enabled, row.name);
    }

    void eachKeyIsBoundOnce_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("list");
        QTest::addColumn<QString>("insert");
        QTest::newRow("root") << "Safe" << false << "addCategoryAction";
        QTest::newRow("category") << "Internet" << false << "addCardAction";
        QTest::newRow("card") << "Mail" << false << "addValueToCardAction";
        QTest::newRow("list") << "Mail" << true << "addValueAction";
    }

    // A key bound twice at once runs neither command; each key of the table works where its
    // command is shown, and Insert adds what fits the current item.
    void eachKeyIsBoundOnce()
    {
        QFETCH(QString, item);
        QFETCH(bool, list);
        QFETCH(QString, insert);
        QVERIFY(m_fixture.Open(kCards));
        Window().show();
        QVERIFY(QTest::qWaitForWindowActive(&Window()));
        m_fixture.Select(item);
        QWidget *view = list ? static_cast<QWidget *>(State().views->List())
                             : static_cast<QWidget *>(State().views->Tree());
        view->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), view);

        const QHash<QString, QStringList> keys = BoundKeys(Window());
        for (auto it = keys.cbegin(); it != keys.cend(); ++it)
            QVERIFY2(it.value().size() == 1, qPrintable(it.key() + ": " + it.value().join(' ')));
        QCOMPARE(keys.value(QKeySequence(Qt::Key_Insert).toString()), QStringList{insert});
        // A command shown now has every key of its row.
        for (const CommandRow &row : CommandTable()) {
            QAction *action = Window().Commands().Action(row.command);
            if (!action || !action->shortcuts().size())
                continue;
            const QString name = NameOf(row.command) + QStringLiteral("Action");
            if (!keys.value(action->shortcut().toString()).contains(name))
                continue;
            for (const QKeySequence &key : row.keys)
                QVERIFY2(keys.value(key.toString()) == QStringList{name},
                         qPrintable(name + ' ' + key.toString()));
        }
    }
};

COFFREL_GUI_TEST_MAIN(CommandTableTest)
#include "tst_CommandTable.moc"
