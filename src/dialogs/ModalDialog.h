#pragma once

#include <QDialog>

#include <functional>

// The shape every dialog of the program shares: built by the command that needs input,
// given its inputs, shown modally over its owner, read after OK. OK runs AcceptFields,
// which checks and stores the results and may keep the dialog open.
class ModalDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kOk = 1;     // IDOK
    static constexpr int kCancel = 2; // IDCANCEL

    explicit ModalDialog(QWidget *owner);

    // Runs the dialog and gives kOk or kCancel. When a test queued a script, the script
    // plays the user on this dialog instead of a person (it fills fields and calls
    // accept() or reject()); a script that ends neither gives kCancel.
    int Show();

    using Script = std::function<void(ModalDialog &dialog)>;
    static void QueueScript(Script script);
    static int QueuedScripts();
    static void ClearScripts();

    void accept() override;

protected:
    // Checks the fields and stores the results; false keeps the dialog open.
    virtual bool AcceptFields() { return true; }
    // Covers the owner window, as the dialogs are full-window ones.
    void showEvent(QShowEvent *event) override;
};
