#pragma once

struct AppState;
class MainWindow;
class ViewController;

// What the window's command table acts on: the program's state, the main window and the
// views of its safe.
class CommandHost
{
public:
    CommandHost(AppState &state, MainWindow &window, ViewController &views)
        : m_state(state)
        , m_window(window)
        , m_views(views)
    {}

    [[nodiscard]] AppState &State() const { return m_state; }
    [[nodiscard]] MainWindow &Window() const { return m_window; }
    [[nodiscard]] ViewController &Views() const { return m_views; }

private:
    AppState &m_state;
    MainWindow &m_window;
    ViewController &m_views;
};
