#pragma once

#include "app/MenuBar.h"
#include "resources/CommandIds.h"

#include <QMainWindow>

#include <memory>

struct AppState;
class CommandHost;
class CommandRegistry;
class QMenu;
class QSplitter;
class QVBoxLayout;
class KeyringLink;
class StartPage;
class WindowLock;
class WindowMenus;
class WindowStatus;

// Whether LayoutViews was asked because the input panel came up or went down.
enum class InputPanelChange { No, Yes };

// The program's window: the menu bar and the switches' toolbar at the top, the category
// tree above the value list in a splitter (with no safe open, a start page in their
// place), a status bar, and the one dispatch of every
// menu and toolbar command. Creating it builds the views and reopens the remembered safe;
// destroying it writes the settings and releases the safe.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(AppState &state, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Runs a command of the menu bar and the toolbar. A switch command toggles the
    // switch's action, so its menu item and button follow. A command that runs out of
    // memory ends with a message, the open safe as it was; a locked safe runs none but Exit.
    void Dispatch(CommandId command);
    // The lock of the open safe.
    WindowLock *Lock() const { return m_lock; }
    // Fills the menu bar for the kind; a safe's bar starts with the three switches off.
    void SwitchMenuBar(MenuBarKind kind);
    // Shares the height between tree and list: 147 to 121, or 94 to 94 while the input
    // panel is up (looked at only when it changed).
    void LayoutViews(InputPanelChange change);
    // Opens the safe at `path` as Open... does after its file dialog: the save question
    // first, then the password.
    void OpenSafeAt(const QString &path);

    // The commands of the window itself. A switch's command toggles its action, so its
    // menu item and button follow; a switch that is disabled stays as it is.
    void ToggleSwitch(CommandId command);
    void ShowAbout();
    void GeneratePassword();
    void ShowOptions();

    // Says in the status bar what a command did (saved, copied, merged...), for a while.
    void ShowStatus(const QString &text);

    // The stretch of tree, list and the room under them that the input panel covers.
    QList<int> ViewProportions() const;
    WindowMenus &Menus() const { return *m_menus; }
    CommandRegistry &Commands() const { return *m_commands; }
    QSplitter *Splitter() const { return m_splitter; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void CreateViews();
    void ConnectViews();
    void ConnectSession();
    void ConnectStartPage();
    // With a safe open the tree and the list, with none the start page.
    void FollowSafeOpen();
    void ReopenSafe();
    void ApplySwitch(CommandId command, bool on);
    // Asks every command whether it is enabled now, names the steps of Undo and Redo,
    // puts the current view's commands into the Edit menu and lets items be dragged only
    // while editing is on: the one path every state change takes.
    void RefreshCommands();
    void Destroy();

    AppState &m_state;
    CommandRegistry *m_commands = nullptr;
    std::unique_ptr<CommandHost> m_host;
    WindowMenus *m_menus = nullptr;
    QSplitter *m_splitter = nullptr;
    QVBoxLayout *m_layout = nullptr;
    WindowLock *m_lock = nullptr;
    KeyringLink *m_keyring = nullptr;
    StartPage *m_startPage = nullptr;
    WindowStatus *m_status = nullptr;
};
