/*
 * Joins the main window's rows, the views' rows and copies of the dialogs' rows into the one table
 * that commands are looked up in. The rows hold keys, places and small lambdas that hand the work
 * on to the window, the state or the views. The first call of CommandTable builds the table, and
 * later calls return a view of the same storage. The order carries meaning, because
 * WindowCommandTable takes the dialogs' rows off the end by their count.
 */
#include "app/WindowCommandTable.h"

#include "app/AppState.h"
#include "app/CommandHost.h"
#include "app/Help.h"
#include "app/ImportReader.h"
#include "app/InteropCommands.h"
#include "app/MainWindow.h"
#include "app/MergeCommands.h"
#include "app/SafeLifecycle.h"
#include "app/WindowLock.h"
#include "resources/HealthTexts.h"
#include "resources/Texts.h"
#include "views/SafeView.h"
#include "views/SearchCommands.h"
#include "views/ViewController.h"

#include <algorithm>

namespace {

using Place = CommandPlace;

// A row may stop after its run function and so name no predicate, as Save does. A switch has three
// functions: the first asks the window for the change, the second is the predicate, and the third
// receives the new state and carries it out.
std::vector<CommandRow> MainRows()
{
    const std::nullopt_t none = std::nullopt;
    const Checkable no = Checkable::No;
    // EnableEditing, ShowValues and ShowNotActual take this, and they are the rows here with a
    // third function; the two belong together.
    const Checkable yes = Checkable::Yes;
    const CommandPlaces file(Place::FileMenu);
    const CommandPlaces fileAndBar = Places({Place::FileMenu, Place::CommandBar});
    const CommandPlaces edit(Place::EditMenu);
    const CommandPlaces tools(Place::ToolsMenu);
    const CommandPlaces help(Place::HelpMenu);
    // The switches go on SwitchBar, while Save, Lock Safe and Generate Password go on CommandBar.
    const CommandPlaces switches = Places({Place::ViewMenu, Place::SwitchBar});
    return {
        {CommandId::New,
         "new",
         &Texts::kNewItem,
         {StandardKeyOr(QKeySequence::New, Qt::CTRL | Qt::Key_N)},
         none,
         no,
         file,
         [](CommandHost &h) {
             NewSafeCommand(h.State());
         }},
        {CommandId::Open,
         "open",
         &Texts::kOpenItem,
         {StandardKeyOr(QKeySequence::Open, Qt::CTRL | Qt::Key_O)},
         none,
         no,
         file,
         [](CommandHost &h) {
             OpenSafeCommand(h.State());
         }},
        {CommandId::OpenRecent,
         "openRecent",
         &Texts::kOpenRecentItem,
         {},
         none,
         no,
         file,
         nullptr,
         [](const CommandHost &h) {
             // The run function of this row is nullptr, so code that runs rows has to allow for a
             // missing one. With an empty list of recent safes the item is disabled.
             return !h.State().window.recentSafes.isEmpty();
         }},
        {CommandId::Save,
         "save",
         &Texts::kSaveItem,
         {StandardKeyOr(QKeySequence::Save, Qt::CTRL | Qt::Key_S)},
         ToolbarPicture::Save,
         no,
         fileAndBar,
         [](CommandHost &h) {
             SaveCommand(h.State());
         }},
        {CommandId::MergeSafe,
         "mergeSafe",
         &Texts::kMergeSafeItem,
         {},
         none,
         no,
         file,
         [](CommandHost &h) {
             MergeSafeCommand(h.State());
         }},
        {CommandId::Import,
         "import",
         &Texts::kImportItem,
         {},
         none,
         no,
         file,
         [](CommandHost &h) { ImportCommand(h.State()); },
         [](const CommandHost &h) {
             // One import at a time: a file still being read keeps the command off.
             const AppState &state = h.State();
             // The test for a null reader has to stand before IsRunning, which is called through
             // that pointer. The row asks that the session is not locked, but not that a safe is
             // open.
             return !state.session.IsLocked() && state.imports && !state.imports->IsRunning();
         }},
        {CommandId::Export,
         "export",
         &Texts::kExportItem,
         {},
         none,
         no,
         file,
         [](CommandHost &h) { ExportCommand(h.State()); },
         [](const CommandHost &h) {
             return h.Views().IsUsable();
         }},
        {CommandId::ChangeSafePassword,
         "changeSafePassword",
         &Texts::kChangeSafePasswordItem,
         {},
         none,
         no,
         file,
         [](CommandHost &h) {
             ChangeSafePasswordCommand(h.State());
         }},
        {CommandId::LockSafe,
         "lockSafe",
         &Texts::kLockSafeItem,
         {QKeySequence(Qt::CTRL | Qt::Key_L)},
         ToolbarPicture::Lock,
         no,
         fileAndBar,
         [](CommandHost &h) {
             // No predicate is needed for correctness: LockNow returns at once when no safe is
             // open, when it is already locked or when a lock is pending. The safe may still be
             // open when this returns, because a popup or dialog in front is closed first and the
             // lock then waits for the event loop.
             h.Window().Lock()->LockNow();
         }},
        {CommandId::Exit,
         "exit",
         &Texts::kExitItem,
         {StandardKeyOr(QKeySequence::Quit, Qt::CTRL | Qt::Key_Q)},
         none,
         no,
         file,
         [](CommandHost &h) {
             // The item's own key goes with the menu bar while the safe is locked;
             // WindowLock::eventFilter then answers the Quit key and Ctrl+Q with the same close().
             h.Window().close();
         }},
        {CommandId::Undo,
         "undo",
         &Texts::kUndoItem,
         {StandardKeyOr(QKeySequence::Undo, Qt::CTRL | Qt::Key_Z)},
         none,
         no,
         edit,
         [](CommandHost &h) { h.Views().History().Undo(); },
         [](const CommandHost &h) {
             return h.Views().CanUndo();
         }},
        // Both keys desktops use for Redo, whichever the desktop style names first.
        {CommandId::Redo,
         "redo",
         &Texts::kRedoItem,
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)},
         none,
         no,
         edit,
         [](CommandHost &h) { h.Views().History().Redo(); },
         [](const CommandHost &h) {
             return h.Views().CanRedo();
         }},
        {CommandId::Find,
         "find",
         &Texts::kFindItem,
         {StandardKeyOr(QKeySequence::Find, Qt::CTRL | Qt::Key_F)},
         none,
         no,
         edit,
         [](CommandHost &h) {
             h.Views().Finder().Find();
         }},
        {CommandId::FindNext,
         "findNext",
         &Texts::kFindNextItem,
         {QKeySequence(Qt::Key_F3)},
         none,
         no,
         edit,
         [](CommandHost &h) {
             h.Views().Finder().FindNext();
         }},
        {CommandId::SearchCards,
         "searchCards",
         &Texts::kSearchCardsItem,
         {QKeySequence(Qt::CTRL | Qt::Key_K)},
         none,
         no,
         edit,
         [](CommandHost &h) {
             // Goes to the window's search field, whereas Find and Find Next work through the
             // views' Finder().
             h.Window().FocusSearch();
         }},
        {CommandId::EnableEditing,
         "enableEditing",
         &Texts::kEnableEditing,
         {QKeySequence(Qt::CTRL | Qt::Key_E)},
         ToolbarPicture::EnableEditing,
         yes,
         switches,
         [](CommandHost &h) { h.Window().ToggleSwitch(CommandId::EnableEditing); },
         [](const CommandHost &h) { return h.Views().IsUsable(); },
         [](CommandHost &h, bool on) {
             // The new state arrives as a value and is stored, not flipped, so applying the same
             // state twice changes nothing more. Toggling belongs to ToggleSwitch, which the first
             // function calls with this row's id.
             h.State().views->Switches().editing = on;
         }},
        {CommandId::ShowValues,
         "showValues",
         &Texts::kShowValues,
         {QKeySequence(Qt::CTRL | Qt::Key_H)},
         ToolbarPicture::ShowValues,
         yes,
         switches,
         [](CommandHost &h) { h.Window().ToggleSwitch(CommandId::ShowValues); },
         [](const CommandHost &h) { return h.Views().IsUsable(); },
         [](CommandHost &h, bool on) {
             SafeView &views = *h.State().views;
             // Stored before the two refreshes below, so that they run with the new setting.
             views.Switches().showValues = on;
             // What the search may look into changed with what may be seen.
             RefreshSearch(views);
             views.RefreshValueList();
         }},
        {CommandId::ShowNotActual,
         "showNotActual",
         &Texts::kShowNotActual,
         {QKeySequence(Qt::CTRL | Qt::Key_T)},
         ToolbarPicture::ShowNotActual,
         yes,
         switches,
         [](CommandHost &h) { h.Window().ToggleSwitch(CommandId::ShowNotActual); },
         [](const CommandHost &h) { return h.Views().IsUsable(); },
         [](CommandHost &h, bool on) {
             SafeView &views = *h.State().views;
             // The filter has to be stored before ShowSafe fills the tree, or the tree would still
             // follow the old setting.
             views.Switches().notActualOnly = on;
             // The card or category the user was on stays current where the filter keeps it.
             views.ShowSafe(TreeKeep::CurrentItem);
             // Comes after ShowSafe, once the tree has its items for the new filter.
             views.ShowCut();
         }},
        {CommandId::GeneratePassword,
         "generatePassword",
         &Texts::kGeneratePasswordItem,
         {QKeySequence(Qt::CTRL | Qt::Key_G)},
         ToolbarPicture::GeneratePassword,
         no,
         Places({Place::ToolsMenu, Place::CommandBar}),
         [](CommandHost &h) {
             h.Window().GeneratePassword();
         }},
        {CommandId::ChangeAllPasswords,
         "changeAllPasswords",
         &Texts::kChangeAllPasswordsItem,
         {},
         none,
         no,
         tools,
         [](CommandHost &h) {
             h.Views().Passwords().ChangeAllPasswords();
         }},
        {CommandId::PasswordReport,
         "passwordReport",
         &Texts::kPasswordReportItem,
         {},
         none,
         no,
         tools,
         [](CommandHost &h) { h.Views().Health().ShowPasswordReport(); },
         [](const CommandHost &h) {
             return h.Views().IsUsable();
         }},
        {CommandId::Options,
         "options",
         &Texts::kOptionsItem,
         {},
         none,
         no,
         tools,
         [](CommandHost &h) {
             h.Window().ShowOptions();
         }},
        {CommandId::About,
         "about",
         &Texts::kAboutItem,
         {QKeySequence(Qt::CTRL | Qt::Key_A)},
         none,
         no,
         help,
         [](CommandHost &h) {
             // KeepLockedMenus leaves the Help menu visible while the safe is locked, so this
             // command and Contents can be chosen then and must not count on an unlocked document.
             h.Window().ShowAbout();
         }},
        {CommandId::Contents,
         "contents",
         &Texts::kContentsItem,
         {StandardKeyOr(QKeySequence::HelpContents, QKeyCombination(Qt::Key_F1))},
         none,
         no,
         help,
         [](CommandHost &h) {
             ShowHelp(&h.Window());
         }},
    };
}

// The dialogs' rows must stay last, since WindowCommandTable drops as many rows from the end as
// DialogCommandTable has. Rows of any other kind belong before them. The dialogs' rows are copied,
// so the table does not depend on the storage behind their span.
std::vector<CommandRow> AllRows()
{
    std::vector<CommandRow> rows = MainRows();
    const std::vector<CommandRow> views = ViewCommandRows();
    rows.insert(rows.end(), views.begin(), views.end());
    const std::span<const CommandRow> dialogs = DialogCommandTable();
    rows.insert(rows.end(), dialogs.begin(), dialogs.end());
    return rows;
}

} // namespace

// The local static is filled on the first call and not changed afterwards, so spans and row
// pointers stay valid while the program runs, and the standard keys stay as they were resolved
// then. Nothing that AllRows calls may ask for this table or for RowOf: entering the
// initialization of a local static again is undefined behaviour.
std::span<const CommandRow> CommandTable()
{
    static const std::vector<CommandRow> rows = AllRows();
    return rows;
}

// Searches the whole table, the dialogs' rows included. For a dialog's command the pointer leads
// to the copy held here and not to the row in DialogCommandTable, so compare rows by id and not by
// address.
const CommandRow *RowOf(CommandId command)
{
    return RowIn(CommandTable(), command);
}

// MainRows gives 24 rows and ViewCommandRows 29, so with n dialog rows the table has 53 + n and
// first(53) is what remains. This holds as long as DialogCommandTable has the same size as when
// the table was built.
std::span<const CommandRow> WindowCommandTable()
{
    // The dialogs' rows come last.
    return CommandTable().first(CommandTable().size() - DialogCommandTable().size());
}
