#pragma once

#include <QDialog>

#include <functional>

class DialogBody;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The shape every dialog of the program shares: built by the command that needs input,
// given its inputs, shown modally over its owner, read after OK. OK runs AcceptFields,
// which checks and stores the results and may keep the dialog open.
class ModalDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ModalDialog(QWidget *owner);

    // Runs the dialog and gives QDialog::Accepted or QDialog::Rejected. When a test queued a
    // script, the script plays the user on this dialog instead of a person (it fills fields and
    // calls accept() or reject()); a script that ends neither gives Rejected.
    int exec() override;

    using Script = std::function<void(ModalDialog &dialog)>;
    static void QueueScript(Script script);
    static int QueuedScripts();
    static void ClearScripts();

    void accept() override;
    void setVisible(bool visible) override;

protected:
    // Checks the fields and stores the results; false keeps the dialog open.
    virtual bool AcceptFields() { return true; }
    // Puts the inputs into the controls; runs once, just before the dialog is shown.
    virtual void Initialize() {}
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The column the controls go into, scrolling on a screen too small for them; below it
    // come free space and the footer.
    QVBoxLayout *Body() const { return m_body; }
    // The rows of buttons under the body, always in view.
    QVBoxLayout *Footer() const { return m_footer; }
    // The whole dialog: any menu bar at the top, the body, then the footer.
    QVBoxLayout *Frame() const { return m_frame; }
    // The body takes the height the dialog has to spare, rather than the free space below it.
    void LetBodyGrow();
    // Adds the row of OK (the default button) and Cancel to the footer.
    void AddOkCancelButtons();
    // A push button with its objectName, added to a row of the body.
    QPushButton *AddButton(const QString &text, const QString &name, QLayout *row);
    // The input panel comes up while the field has the focus and goes down when it leaves.
    void WatchInputPanel(QWidget *field);
    // The watched field that had the keyboard focus last, or null.
    QWidget *LastFocusedField() const { return m_lastFocused; }
    // Ties `label` to `field`: its text becomes the field's screen-reader name.
    static void NameField(QLabel *label, QWidget *field);
    static void ShowInputPanel();
    static void HideInputPanel();

private:
    // The dialog at the size its controls ask for, centred on its owner window (on the
    // screen while the owner is not shown), its Tab order the order of its controls.
    void Arrange();
    // Bounds the body to the room the screen leaves it and gives the size to come up at.
    QSize FitScreen();
    QRect OwnerArea() const;

    QVBoxLayout *m_frame;
    DialogBody *m_scroll;
    QVBoxLayout *m_body;
    QVBoxLayout *m_footer;
    QWidget *m_lastFocused = nullptr;
    bool m_initialized = false;
};
