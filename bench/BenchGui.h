#pragma once

#include "app/AppState.h"
#include "app/MainWindow.h"
#include "views/ViewController.h"

#include <QApplication>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// The application and main window of a GUI benchmark, with a large safe written to
// measure, in a home of its own: the window writes its settings when it goes, and they must
// never reach the user's own.
class BenchGui
{
public:
    // The size and the password of the safe the GUI benchmarks measure.
    static constexpr int kCardCount = 10000;
    static inline const QString kPassword = QStringLiteral("Bench Pässwort 1");

    enum class Editing { Off, On };

    // Sets HOME and the platform before the application exists, writes a safe of
    // cardCount cards locked with password and shows the main window.
    BenchGui(int &argc, char **argv, int cardCount = kCardCount,
             const QString &password = kPassword);

    const QString &SafePath() const { return m_path; }
    const QString &Password() const { return m_password; }
    MainWindow &Window() { return *m_window; }
    AppState &State() { return *m_state; }
    // Closes the window with the changes of the passes not kept, as the answer to the save
    // question.
    void CloseWindow()
    {
        m_state->session.SetChanged(false);
        m_window.reset();
    }

    // Plays a person who picks the safe in the file dialog and types the password into the
    // Open Safe dialog; beforeOk runs just before OK is pressed.
    void QueueOpen(const std::function<void()> &beforeOk = {}) const;

    // Opens the safe afresh through File > Open, the changes of an earlier pass dropped as
    // if the person did not keep them, and turns editing on when asked; stops the benchmark
    // when the tree stays empty.
    void OpenSafe(Editing editing = Editing::Off);

    // Makes the last card of the last category current and shows its values, so the value
    // list has work.
    void ShowLastCard();

private:
    // Runs before the application is made, which reads the environment.
    struct Environment
    {
        explicit Environment(const QTemporaryDir &home);
    };

    QString m_password;
    QTemporaryDir m_home;
    Environment m_environment;
    QApplication m_application;
    QString m_path;
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<MainWindow> m_window;
};
