#pragma once

#include <QString>

// The commands of the menu bars, toolbars and context menus. Each has a row in the command
// table (resources/CommandTable.h); the number is what its action carries as data.
enum class CommandId : int {
    None = 0,

    // Main menu bars and toolbar.
    About = 40002,
    Exit = 40003,
    Save = 40009,
    EnableEditing = 40010,
    ShowValues = 40013,
    Open = 40014,
    New = 40015,
    Options = 40017,
    GeneratePassword = 40018,
    ChangeAllPasswords = 40019,
    PasswordReport = 40120,
    Contents = 40020,
    ChangeSafePassword = 40021,
    ShowNotActual = 40040,
    Find = 40084,
    FindNext = 40130,
    // Puts the focus into the toolbar's search field.
    SearchCards = 40131,
    LockSafe = 40085,
    MergeSafe = 40090,
    Import = 40091,
    Export = 40092,
    Undo = 40110,
    Redo = 40111,
    // The File menu's submenu of the last safes opened; its items open a safe each.
    OpenRecent = 40100,

    // Dialog menu bars.
    DialogCopy = 40024,
    DialogPaste = 40025,
    DialogPastePassword = 40026,
    DialogOptions = 40038,

    // Context menus.
    AddCategory = 1000,
    AddCard = 1001,
    DeleteCategory = 1002,
    CopyCategory = 1003,
    PasteIntoCategory = 1004,
    AddValueToCard = 1005,
    DeleteCard = 1006,
    CopyCard = 1007,
    PasteIntoCard = 1008,
    AddValue = 1009,
    DeleteValues = 1010,
    CopyValues = 1011,
    CopyValueText = 1012,
    PasteValues = 1013,
    EditValue = 1014,
    EditCategory = 1015,
    EditCard = 1016,
    ChangeCardPassword = 1017,
    CutCategory = 1018,
    CutCard = 1019,
    CutValues = 1020,
    AddOneTimePassword = 1021,
    CopyOneTimePassword = 1022,
    ShowQrCode = 1023,
    CopyLogin = 1024,
    CopyPassword = 1025,
    OpenUrl = 1026,
    CopyUrl = 1027,
    PasswordHistory = 1028,
};
