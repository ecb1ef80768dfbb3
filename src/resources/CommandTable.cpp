#include "resources/CommandTable.h"

#include "resources/HealthTexts.h"
#include "resources/Texts.h"

#include <algorithm>

namespace {

using Place = CommandPlace;

// The desktop's key for a standard command, else the usual one.
QKeySequence Key(QKeySequence::StandardKey key, QKeyCombination fallback)
{
    const QKeySequence sequence(key);
    return sequence.isEmpty() ? QKeySequence(fallback) : sequence;
}

CommandPlaces Places(std::initializer_list<Place> places)
{
    CommandPlaces all;
    for (Place place : places)
        all |= place;
    return all;
}

// Cut, Copy and Paste of the Edit menu act on whichever view has the focus; they carry no
// keys, which the current view's own commands (put above Find by the window) take.
std::vector<CommandRow> MainRows()
{
    const std::nullopt_t none = std::nullopt;
    const Checkable no = Checkable::No;
    const Checkable yes = Checkable::Yes;
    const CommandPlaces file(Place::FileMenu);
    const CommandPlaces fileAndBar = Places({Place::FileMenu, Place::CommandBar});
    const CommandPlaces edit(Place::EditMenu);
    const CommandPlaces tools(Place::ToolsMenu);
    const CommandPlaces help(Place::HelpMenu);
    const CommandPlaces switches = Places({Place::ViewMenu, Place::SwitchBar});
    return {
        {CommandId::New,
         "new",
         &Texts::kNewItem,
         {Key(QKeySequence::New, Qt::CTRL | Qt::Key_N)},
         none,
         no,
         file},
        {CommandId::Open,
         "open",
         &Texts::kOpenItem,
         {Key(QKeySequence::Open, Qt::CTRL | Qt::Key_O)},
         none,
         no,
         file},
        {CommandId::OpenRecent, "openRecent", &Texts::kOpenRecentItem, {}, none, no, file},
        {CommandId::Save,
         "save",
         &Texts::kSaveItem,
         {Key(QKeySequence::Save, Qt::CTRL | Qt::Key_S)},
         ToolbarPicture::Save,
         no,
         fileAndBar},
        {CommandId::MergeSafe, "mergeSafe", &Texts::kMergeSafeItem, {}, none, no, file},
        {CommandId::Import, "import", &Texts::kImportItem, {}, none, no, file},
        {CommandId::Export, "export", &Texts::kExportItem, {}, none, no, file},
        {CommandId::ChangeSafePassword,
         "changeSafePassword",
         &Texts::kChangeSafePasswordItem,
         {},
         none,
         no,
         file},
        {CommandId::LockSafe,
         "lockSafe",
         &Texts::kLockSafeItem,
         {QKeySequence(Qt::CTRL | Qt::Key_L)},
         ToolbarPicture::Lock,
         no,
         fileAndBar},
        {CommandId::Exit,
         "exit",
         &Texts::kExitItem,
         {Key(QKeySequence::Quit, Qt::CTRL | Qt::Key_Q)},
         none,
         no,
         file},
        {CommandId::Undo,
         "undo",
         &Texts::kUndoItem,
         {Key(QKeySequence::Undo, Qt::CTRL | Qt::Key_Z)},
         none,
         no,
         edit},
        // Both keys desktops use for Redo, whichever the desktop style names first.
        {CommandId::Redo,
         "redo",
         &Texts::kRedoItem,
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)},
         none,
         no,
         edit},
        {CommandId::Cut, "cut", &Texts::kCutItem, {}, none, no, edit},
        {CommandId::Copy, "copy", &Texts::kCopyItem, {}, none, no, edit},
        {CommandId::Paste, "paste", &Texts::kPasteItem, {}, none, no, edit},
        {CommandId::Find,
         "find",
         &Texts::kFindItem,
         {Key(QKeySequence::Find, Qt::CTRL | Qt::Key_F)},
         none,
         no,
         edit},
        {CommandId::EnableEditing,
         "enableEditing",
         &Texts::kEnableEditing,
         {QKeySequence(Qt::CTRL | Qt::Key_E)},
         ToolbarPicture::EnableEditing,
         yes,
         switches},
        {CommandId::ShowValues,
         "showValues",
         &Texts::kShowValues,
         {QKeySequence(Qt::CTRL | Qt::Key_H)},
         ToolbarPicture::ShowValues,
         yes,
         switches},
        {CommandId::ShowNotActual,
         "showNotActual",
         &Texts::kShowNotActual,
         {QKeySequence(Qt::CTRL | Qt::Key_T)},
         ToolbarPicture::ShowNotActual,
         yes,
         switches},
        {CommandId::GeneratePassword,
         "generatePassword",
         &Texts::kGeneratePasswordItem,
         {QKeySequence(Qt::CTRL | Qt::Key_G)},
         ToolbarPicture::GeneratePassword,
         no,
         Places({Place::ToolsMenu, Place::CommandBar})},
        {CommandId::ChangeAllPasswords,
         "changeAllPasswords",
         &Texts::kChangeAllPasswordsItem,
         {},
         none,
         no,
         tools},
        {CommandId::PasswordReport,
         "passwordReport",
         &Texts::kPasswordReportItem,
         {},
         none,
         no,
         tools},
        {CommandId::Options, "options", &Texts::kOptionsItem, {}, none, no, tools},
        {CommandId::About,
         "about",
         &Texts::kAboutItem,
         {QKeySequence(Qt::CTRL | Qt::Key_A)},
         none,
         no,
         help},
        {CommandId::Contents,
         "contents",
         &Texts::kContentsItem,
         {Key(QKeySequence::HelpContents, QKeyCombination(Qt::Key_F1))},
         none,
         no,
         help},
    };
}

// The views' commands take the desktop's keys while their view is the current one. Add
// takes Insert: Add Card in a category, Add Value in a card and in the list (the root's
// Add Category takes it too, see the tree's menus).
std::vector<CommandRow> ViewRows()
{
    const std::nullopt_t none = std::nullopt;
    const Checkable no = Checkable::No;
    const QList<QKeySequence> cut{QKeySequence::Cut};
    const QList<QKeySequence> copy{QKeySequence::Copy};
    const QList<QKeySequence> paste{QKeySequence::Paste};
    const QList<QKeySequence> add{QKeySequence(Qt::Key_Insert)};
    const QList<QKeySequence> edit{QKeySequence(Qt::Key_F2), QKeySequence(Qt::Key_Return),
                                   QKeySequence(Qt::Key_Enter)};
    const QList<QKeySequence> remove{QKeySequence(QKeySequence::Delete)};
    const CommandPlaces category(Place::CategoryMenu);
    const CommandPlaces card(Place::CardMenu);
    const CommandPlaces values(Place::ValueMenu);
    const CommandPlaces cardAndValues = Places({Place::CardMenu, Place::ValueMenu});
    const CommandPlaces cardValuesAndBar = cardAndValues | Place::CommandBar;
    return {
        {CommandId::CutCategory, "cutCategory", &Texts::kCutItem, cut, none, no, category},
        {CommandId::CopyCategory, "copyCategory", &Texts::kCopyItem, copy, none, no, category},
        {CommandId::PasteIntoCategory, "pasteIntoCategory", &Texts::kPasteItem, paste, none, no,
         Places({Place::RootMenu, Place::CategoryMenu})},
        {CommandId::AddCategory,
         "addCategory",
         &Texts::kAddCategoryItem,
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)},
         none,
         no,
         Places({Place::RootMenu, Place::CategoryMenu})},
        {CommandId::AddCard, "addCard", &Texts::kAddCardItem, add, ToolbarPicture::AddCard, no,
         Places({Place::CategoryMenu, Place::CommandBar})},
        {CommandId::EditCategory, "editCategory", &Texts::kEditItem, edit, none, no, category},
        {CommandId::DeleteCategory, "deleteCategory", &Texts::kDeleteItem, remove, none, no,
         category},
        {CommandId::CutCard, "cutCard", &Texts::kCutItem, cut, none, no, card},
        {CommandId::CopyCard, "copyCard", &Texts::kCopyItem, copy, none, no, card},
        {CommandId::PasteIntoCard, "pasteIntoCard", &Texts::kPasteItem, paste, none, no, card},
        {CommandId::AddValueToCard, "addValueToCard", &Texts::kAddValueItem, add, none, no, card},
        {CommandId::EditCard, "editCard", &Texts::kEditItem, edit, none, no, card},
        {CommandId::DeleteCard, "deleteCard", &Texts::kDeleteItem, remove, none, no, card},
        {CommandId::ChangeCardPassword,
         "changeCardPassword",
         &Texts::kChangePasswordItem,
         {},
         none,
         no,
         card},
        {CommandId::CutValues, "cutValues", &Texts::kCutItem, cut, none, no, values},
        {CommandId::CopyValues,
         "copyValues",
         &Texts::kCopyItem,
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)},
         none,
         no,
         values},
        {CommandId::CopyValueText, "copyValueText", &Texts::kCopyTextItem, copy, none, no, values},
        {CommandId::PasteValues, "pasteValues", &Texts::kPasteItem, paste, none, no, values},
        {CommandId::AddValue, "addValue", &Texts::kAddValueItem, add, none, no, values},
        {CommandId::EditValue, "editValue", &Texts::kEditItem, edit, none, no, values},
        {CommandId::DeleteValues, "deleteValues", &Texts::kDeleteItem, remove, none, no, values},
        // The one-time password's copy is also there in the list, as the card's own key.
        {CommandId::CopyOneTimePassword,
         "copyOneTimePassword",
         &Texts::kCopyOneTimePasswordItem,
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T)},
         none,
         no,
         cardAndValues},
        {CommandId::AddOneTimePassword,
         "addOneTimePassword",
         &Texts::kAddOneTimePasswordItem,
         {},
         none,
         no,
         card},
        {CommandId::ShowQrCode, "showQrCode", &Texts::kShowQrCodeItem, {}, none, no, card},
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
         cardValuesAndBar},
        {CommandId::CopyPassword,
         "copyPassword",
         &Texts::kCopyPasswordItem,
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)},
         ToolbarPicture::CopyPassword,
         no,
         cardValuesAndBar},
        {CommandId::OpenUrl,
         "openUrl",
         &Texts::kOpenUrlItem,
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U)},
         none,
         no,
         cardAndValues},
        {CommandId::CopyUrl,
         "copyUrl",
         &Texts::kCopyUrlItem,
         {QKeySequence(Qt::CTRL | Qt::Key_U)},
         none,
         no,
         cardAndValues},
        // In the Edit menu with the tree's or the list's rows, whichever view is current.
        {CommandId::PasswordHistory,
         "passwordHistory",
         &Texts::kPasswordHistoryItem,
         {},
         none,
         no,
         Places({Place::CardMenu, Place::ValueMenu})},
    };
}

// The dialogs' Edit bars have no keys: the fields' own keys copy and paste.
std::vector<CommandRow> DialogRows()
{
    const Checkable no = Checkable::No;
    const CommandPlaces both = Places({Place::DialogEditMenu, Place::DialogButtons});
    const CommandPlaces menu(Place::DialogEditMenu);
    return {
        {CommandId::DialogCopy,
         "dialogCopy",
         &Texts::kCopyItem,
         {},
         ToolbarPicture::Copy,
         no,
         both},
        {CommandId::DialogPaste,
         "dialogPaste",
         &Texts::kPasteItem,
         {},
         ToolbarPicture::Paste,
         no,
         both},
        {CommandId::DialogPastePassword,
         "dialogPastePassword",
         &Texts::kPastePasswordItem,
         {},
         ToolbarPicture::PastePassword,
         no,
         both},
        {CommandId::DialogOptions,
         "dialogOptions",
         &Texts::kOptionsItem,
         {},
         std::nullopt,
         no,
         menu},
    };
}

std::vector<CommandRow> AllRows()
{
    std::vector<CommandRow> rows = MainRows();
    for (auto part : {ViewRows(), DialogRows()})
        rows.insert(rows.end(), part.begin(), part.end());
    return rows;
}

} // namespace

std::span<const CommandRow> CommandTable()
{
    static const std::vector<CommandRow> rows = AllRows();
    return rows;
}

const CommandRow *RowOf(CommandId command)
{
    const std::span<const CommandRow> rows = CommandTable();
    const auto found = std::find_if(rows.begin(), rows.end(), [command](const CommandRow &row) {
        return row.command == command;
    });
    return found == rows.end() ? nullptr : &*found;
}

QList<CommandId> CommandsIn(CommandPlaces places)
{
    QList<CommandId> commands;
    for (const CommandRow &row : CommandTable()) {
        if (row.places & places)
            commands.append(row.command);
    }
    return commands;
}
