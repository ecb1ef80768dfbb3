/*
 * Builds the rows for the commands on categories, cards and values. Each row ties an id to a name,
 * a menu text, keys, an optional toolbar picture, the places that show it and two lambdas, one
 * that runs the command and one that says whether it is enabled. Both lambdas reach the views
 * through the CommandHost they are given, so the rows keep no state. Several rows share a key, so
 * a row's key, places and predicate are best changed together. AllRows in WindowCommandTable.cpp
 * puts the result between the main rows and the dialogs' rows.
 */
#include "app/WindowCommandTable.h"

#include "app/CommandHost.h"
#include "resources/HealthTexts.h"
#include "resources/Texts.h"
#include "views/ViewController.h"

namespace {
using Place = CommandPlace;
} // namespace

// The views' commands take the desktop's keys while their view is the current one. Add
// takes Insert: Add Card in a category, Add Value in a card and in the list (the root's
// Add Category takes it too, see the tree's menus).
std::vector<CommandRow> ViewCommandRows()
{
    // Stands for no toolbar picture. AddCard, CopyLogin and CopyPassword are the rows that name
    // one, and they are also the rows placed on the command bar, so the picture and that place go
    // together.
    const std::nullopt_t none = std::nullopt;
    // No row here is a switch, so each passes No and ends with its predicate; the on/off rows with
    // a third function are in MainRows.
    const Checkable no = Checkable::No;
    // A standard key is resolved through the platform, so this needs the application object to
    // exist. CutCategory, CutCard and CutValues share the list, and a change here reaches all
    // three.
    const QList<QKeySequence> cut{QKeySequence::Cut};
    // Shared by CopyCategory, CopyCard and CopyValueText. Among the values the plain Copy key thus
    // copies text, and CopyValues needs a key of its own.
    const QList<QKeySequence> copy{QKeySequence::Copy};
    const QList<QKeySequence> paste{QKeySequence::Paste};
    const QList<QKeySequence> add{QKeySequence(Qt::Key_Insert)};
    // Qt tells the main Return key from the keypad's Enter, so both are listed beside F2; leave
    // one out and that key no longer belongs to the Edit rows.
    const QList<QKeySequence> edit{QKeySequence(Qt::Key_F2), QKeySequence(Qt::Key_Return),
                                   QKeySequence(Qt::Key_Enter)};
    // The inner Delete is the standard key and not Qt::Key_Delete, so the platform decides which
    // key it is.
    const QList<QKeySequence> remove{QKeySequence(QKeySequence::Delete)};
    const CommandPlaces category(Place::CategoryMenu);
    const CommandPlaces card(Place::CardMenu);
    const CommandPlaces values(Place::ValueMenu);
    const CommandPlaces cardAndValues = Places({Place::CardMenu, Place::ValueMenu});
    // Built on the set above: a place added to cardAndValues also reaches the login and password
    // rows, which now have CardMenu, ValueMenu and CommandBar.
    const CommandPlaces cardValuesAndBar = cardAndValues | Place::CommandBar;
    return {
        {CommandId::CutCategory, "cutCategory", &Texts::kCutItem, cut, none, no, category,
         [](CommandHost &h) { h.Views().Moves().CutTreeItem(FragmentKind::Category); },
         [](const CommandHost &h) {
             // CutTreeItem serves categories and cards alike, and the row tells it which kind is
             // meant: Category here, Card in CutCard. The predicate takes no kind, so both rows
             // get the same answer from CanEditTree.
             return h.Views().CanEditTree();
         }},
        {CommandId::CopyCategory, "copyCategory", &Texts::kCopyItem, copy, none, no, category,
         [](CommandHost &h) { h.Views().Moves().CopyTreeItem(FragmentKind::Category); },
         [](const CommandHost &h) {
             return h.Views().CanEditTree();
         }},
        {CommandId::PasteIntoCategory, "pasteIntoCategory", &Texts::kPasteItem, paste, none, no,
         Places({Place::RootMenu, Place::CategoryMenu}),
         [](CommandHost &h) { h.Views().Moves().PasteIntoCategory(); },
         [](const CommandHost &h) {
             // Pasting asks a question of its own instead of CanEditTree. WindowLock::Lock clears
             // the views' copy buffer, so what it held before a lock is not there after unlocking.
             // The row is in the root's menu too, where the category's Cut and Copy are not.
             return h.Views().CanPasteIntoCategory();
         }},
        {CommandId::AddCategory,
         "addCategory",
         &Texts::kAddCategoryItem,
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)},
         none,
         no,
         Places({Place::RootMenu, Place::CategoryMenu}),
         [](CommandHost &h) { h.Views().TreeItems().AddCategory(); },
         [](const CommandHost &h) {
             // Add Card already has Insert in the category menu, and this row is shown in the same
             // menu, so it takes Ctrl+Shift+N.
             return h.Views().CanEditTree();
         }},
        {CommandId::AddCard, "addCard", &Texts::kAddCardItem, add, ToolbarPicture::AddCard, no,
         Places({Place::CategoryMenu, Place::CommandBar}),
         [](CommandHost &h) { h.Views().TreeItems().AddCard(); },
         [](const CommandHost &h) {
             // This is the one Add row that is also on the command bar, away from the item it acts
             // on, and it asks CanAddCard where the other tree rows for adding ask CanEditTree.
             return h.Views().CanAddCard();
         }},
        {CommandId::EditCategory, "editCategory", &Texts::kEditItem, edit, none, no, category,
         [](CommandHost &h) { h.Views().TreeItems().EditCategory(); },
         [](const CommandHost &h) {
             return h.Views().CanEditTree();
         }},
        {CommandId::DeleteCategory, "deleteCategory", &Texts::kDeleteItem, remove, none, no,
         category, [](CommandHost &h) { h.Views().TreeItems().DeleteTreeItem(); },
         [](const CommandHost &h) {
             // DeleteTreeItem is given no kind, unlike CutTreeItem, and DeleteCard makes the same
             // call. What gets deleted is therefore settled inside that function and not by the
             // row.
             return h.Views().CanEditTree();
         }},
        {CommandId::CutCard, "cutCard", &Texts::kCutItem, cut, none, no, card,
         [](CommandHost &h) { h.Views().Moves().CutTreeItem(FragmentKind::Card); },
         [](const CommandHost &h) {
             return h.Views().CanEditTree();
         }},
        {CommandId::CopyCard, "copyCard", &Texts::kCopyItem, copy, none, no, card,
         [](CommandHost &h) { h.Views().Moves().CopyTreeItem(FragmentKind::Card); },
         [](const CommandHost &h) {
             return h.Views().CanEditTree();
         }},
        {CommandId::PasteIntoCard, "pasteIntoCard", &Texts::kPasteItem, paste, none, no, card,
         [](CommandHost &h) { h.Views().Moves().PasteIntoCard(); },
         [](const CommandHost &h) {
             // PasteValues runs the same PasteIntoCard from the list, but is enabled by
             // CanPasteValues. A change to the function affects both rows, a change to this
             // predicate only the card's.
             return h.Views().CanPasteIntoCard();
         }},
        {CommandId::AddValueToCard, "addValueToCard", &Texts::kAddValueItem, add, none, no, card,
         [](CommandHost &h) { h.Views().TreeItems().AddValue(); },
         [](const CommandHost &h) {
             // Adding from the card's menu and from the list ends in the same AddValue call. There
             // are two ids because each row has its own place and predicate: CanEditTree here,
             // CanAddValue in the list.
             return h.Views().CanEditTree();
         }},
        {CommandId::EditCard, "editCard", &Texts::kEditItem, edit, none, no, card,
         [](CommandHost &h) { h.Views().TreeItems().EditCard(); },
         [](const CommandHost &h) {
             return h.Views().CanEditTree();
         }},
        {CommandId::DeleteCard, "deleteCard", &Texts::kDeleteItem, remove, none, no, card,
         [](CommandHost &h) { h.Views().TreeItems().DeleteTreeItem(); },
         [](const CommandHost &h) {
             return h.Views().CanEditTree();
         }},
        {CommandId::ChangeCardPassword,
         "changeCardPassword",
         &Texts::kChangePasswordItem,
         {},
         none,
         no,
         card,
         [](CommandHost &h) { h.Views().Passwords().ChangeCardPassword(); },
         [](const CommandHost &h) {
             return h.Views().CanEditTree();
         }},
        {CommandId::CutValues, "cutValues", &Texts::kCutItem, cut, none, no, values,
         [](CommandHost &h) { h.Views().Moves().CutValues(); },
         [](const CommandHost &h) {
             // CutValues, CopyValues and DeleteValues share this predicate, so they are enabled
             // and grayed together; CopyValueText and EditValue each ask their own.
             return h.Views().CanChangeSelectedValues();
         }},
        {CommandId::CopyValues,
         "copyValues",
         &Texts::kCopyItem,
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)},
         none,
         no,
         values,
         [](CommandHost &h) { h.Views().Moves().CopyValues(); },
         [](const CommandHost &h) {
             // CopyValueText is in the same menu and has the platform's Copy key. Two enabled
             // actions with one shortcut in the same context are ambiguous to Qt, which then
             // triggers neither, so the keys must stay different.
             return h.Views().CanChangeSelectedValues();
         }},
        {CommandId::CopyValueText, "copyValueText", &Texts::kCopyTextItem, copy, none, no, values,
         [](CommandHost &h) { h.Views().Values().CopyValueText(); },
         [](const CommandHost &h) {
             return h.Views().CanCopyValueText();
         }},
        {CommandId::PasteValues, "pasteValues", &Texts::kPasteItem, paste, none, no, values,
         [](CommandHost &h) { h.Views().Moves().PasteIntoCard(); },
         [](const CommandHost &h) {
             return h.Views().CanPasteValues();
         }},
        {CommandId::AddValue, "addValue", &Texts::kAddValueItem, add, none, no, values,
         [](CommandHost &h) { h.Views().TreeItems().AddValue(); },
         [](const CommandHost &h) {
             return h.Views().CanAddValue();
         }},
        {CommandId::EditValue, "editValue", &Texts::kEditItem, edit, none, no, values,
         [](CommandHost &h) { h.Views().Values().EditValue(); },
         [](const CommandHost &h) {
             return h.Views().CanEditValue();
         }},
        {CommandId::DeleteValues, "deleteValues", &Texts::kDeleteItem, remove, none, no, values,
         [](CommandHost &h) { h.Views().Values().DeleteValues(); },
         [](const CommandHost &h) {
             return h.Views().CanChangeSelectedValues();
         }},
        // The one-time password's copy is also there in the list, as the card's own key.
        {CommandId::CopyOneTimePassword,
         "copyOneTimePassword",
         &Texts::kCopyOneTimePasswordItem,
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T)},
         none,
         no,
         cardAndValues,
         [](CommandHost &h) { h.Views().OneTimePasswords().CopyOneTimePassword(); },
         [](const CommandHost &h) {
             // ShowQrCode depends on the same answer but is in the card's menu alone.
             // AddOneTimePassword asks CanEditTree instead, so it does not wait for a one-time
             // password to be there.
             return h.Views().HasOneTimePassword();
         }},
        {CommandId::AddOneTimePassword,
         "addOneTimePassword",
         &Texts::kAddOneTimePasswordItem,
         {},
         none,
         no,
         card,
         [](CommandHost &h) { h.Views().OneTimePasswords().AddOneTimePassword(); },
         [](const CommandHost &h) {
             return h.Views().CanEditTree();
         }},
        {CommandId::ShowQrCode,
         "showQrCode",
         &Texts::kShowQrCodeItem,
         {},
         none,
         no,
         card,
         [](CommandHost &h) { h.Views().OneTimePasswords().ShowQrCode(); },
         [](const CommandHost &h) {
             return h.Views().HasOneTimePassword();
         }},
        // The card's own values, from the tree and the list alike. Ctrl+B and Ctrl+U are
        // the keys other password keepers use; Ctrl+C stays the Copy of the item or the
        // value's text and Ctrl+Shift+C the Copy of the values, so the password takes
        // Ctrl+Shift+P.
        {CommandId::CopyLogin,
         "copyLogin",
         &Texts::kCopyLoginItem,
         {QKeySequence(Qt::CTRL | Qt::Key_B)},
         ToolbarPicture::CopyLogin,
         no,
         cardValuesAndBar,
         [](CommandHost &h) { h.Views().CardCopies().CopyLogin(); },
         [](const CommandHost &h) {
             // The login, password and URL rows all ask just for a card. They do not go through
             // CanEditTree, and the row itself does not check that the card has a login.
             return h.Views().HasCard();
         }},
        {CommandId::CopyPassword,
         "copyPassword",
         &Texts::kCopyPasswordItem,
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)},
         ToolbarPicture::CopyPassword,
         no,
         cardValuesAndBar,
         [](CommandHost &h) { h.Views().CardCopies().CopyPassword(); },
         [](const CommandHost &h) {
             return h.Views().HasCard();
         }},
        {CommandId::OpenUrl,
         "openUrl",
         &Texts::kOpenUrlItem,
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U)},
         none,
         no,
         cardAndValues,
         [](CommandHost &h) { h.Views().CardCopies().OpenUrl(); },
         [](const CommandHost &h) {
             // The key is CopyUrl's Ctrl+U with Shift added, so moving one of the pair means
             // looking at the other.
             return h.Views().HasCard();
         }},
        {CommandId::CopyUrl,
         "copyUrl",
         &Texts::kCopyUrlItem,
         {QKeySequence(Qt::CTRL | Qt::Key_U)},
         none,
         no,
         cardAndValues,
         [](CommandHost &h) { h.Views().CardCopies().CopyUrl(); },
         [](const CommandHost &h) {
             return h.Views().HasCard();
         }},
        // In the Edit menu with the tree's or the list's rows, whichever view is current.
        {CommandId::PasswordHistory,
         "passwordHistory",
         &Texts::kPasswordHistoryItem,
         {},
         none,
         no,
         cardAndValues,
         [](CommandHost &h) { h.Views().Health().ShowPasswordHistory(); },
         [](const CommandHost &h) {
             // Reached through Health() like the password report in MainRows, but enabled by a
             // card, where the report asks IsUsable.
             return h.Views().HasCard();
         }},
    };
}
