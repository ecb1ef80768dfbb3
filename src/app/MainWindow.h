#pragma once

#include "app/MenuBar.h"
#include "resources/CommandIds.h"

#include <QMainWindow>

struct AppState;
class QVBoxLayout;

// Whether LayoutViews was asked because the input panel came up or went down.
enum class InputPanelChange { No, Yes };

// The program's window: the category tree above the value list, the bottom menu bar of
// the open safe or of no safe, and the one dispatch of every menu and toolbar command.
// Creating it builds the views and reopens the remembered safe; destroying it writes the
// settings and releases the safe.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(AppState &state, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Runs a command of the menu bars and the toolbar.
    void Dispatch(CommandId command);
    // Replaces the menu bar with a new one of the kind; the safe bar's check buttons start
    // unchecked, so the three switches go off with it.
    void SwitchMenuBar(MenuBarKind kind);
    // Shares the height between tree and list: 147 to 121, or 94 to 94 while the input
    // panel is up (looked at only when it changed).
    void LayoutViews(InputPanelChange change);

    // The stretch of tree, list and the room under them that the input panel covers.
    QList<int> ViewProportions() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void CreateViews();
    void ConnectViews();
    void ConnectSession();
    void ShowDocument();
    void ReopenSafe();
    void ToggleNotActualFilter();
    void Destroy();

    AppState &m_state;
    QVBoxLayout *m_layout = nullptr;
};
