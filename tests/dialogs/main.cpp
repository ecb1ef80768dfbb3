/*
 * Runs the groups of dialog tests one after another under a single QApplication and turns their
 * summed results into the exit code.
 */
#include <QApplication>
#include <QStandardPaths>

int RunSeamTests(int argc, char **argv);
int RunMenuBarTests(int argc, char **argv);
int RunPasswordDialogTests(int argc, char **argv);
int RunOptionsDialogTests(int argc, char **argv);
int RunEntryDialogTests(int argc, char **argv);
int RunEditCommandTests(int argc, char **argv);
int RunSecretClipboardTests(int argc, char **argv);
int RunDesktopDialogTests(int argc, char **argv);
int RunStrengthMeterTests(int argc, char **argv);

// The dialog tests are several test classes in one program; each runs in turn.
int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    // Has to come before the groups run, so that standard paths looked up in them lead to test
    // locations, not the user's own.
    QStandardPaths::setTestModeEnabled(true);
    int failures = 0;
    for (auto run : {RunSeamTests, RunMenuBarTests, RunPasswordDialogTests, RunOptionsDialogTests,
                     RunEntryDialogTests, RunEditCommandTests, RunSecretClipboardTests,
                     RunDesktopDialogTests, RunStrengthMeterTests})
        failures += run(argc, argv);
    // A status may keep just eight bits, where a sum of 256 would read as 0.
    return failures == 0 ? 0 : 1;
}
