/*
 * Forks a child, feeds it a short input through a pipe and waits for it, turning exit status, wall
 * time and peak memory into a ChildRun. The argument vector is built before the fork, so the child
 * has only descriptors to rewire before the exec.
 */
#include "BenchProcess.h"

#include <QElapsedTimer>

#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

ChildRun Failed(const QString &error)
{
    ChildRun run;
    run.error = error;
    return run;
}

// In the child: standard input from the pipe, standard output to /dev/null, then the
// program. Only calls that are safe after fork.
[[noreturn]] void StartProgram(int input, const std::vector<char *> &argv)
{
    const int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(input, STDIN_FILENO) < 0 || dup2(null, STDOUT_FILENO) < 0)
        _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
}

} // namespace

ChildRun RunChild(const QString &program, const QStringList &arguments, const QByteArray &input,
                  int exitCode)
{
    std::vector<QByteArray> texts = {program.toLocal8Bit()};
    for (const QString &argument : arguments)
        texts.push_back(argument.toLocal8Bit());
    // These pointers lead into the buffers of texts, which must stay alive and unchanged until the
    // exec; execv also needs the closing null.
    std::vector<char *> argv;
    for (QByteArray &text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return Failed(QStringLiteral("cannot make a pipe"));
    QElapsedTimer timer;
    timer.start();
    const pid_t child = fork();
    if (child < 0)
        return Failed(QStringLiteral("cannot start %1").arg(program));
    if (child == 0) {
        // With its own copy of the write end open, the child would never see end of file on its
        // input.
        close(pipeEnds[1]);
        StartProgram(pipeEnds[0], argv);
    }
    close(pipeEnds[0]);
    // The input is a password line, far less than a pipe holds.
    const bool written
        = write(pipeEnds[1], input.constData(), size_t(input.size())) == ssize_t(input.size());
    // Closing before the wait lets a child that reads to end of file finish.
    close(pipeEnds[1]);
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        return Failed(QStringLiteral("lost the child %1").arg(program));
    ChildRun run;
    run.milliseconds = double(timer.nsecsElapsed()) / 1e6;
    run.peakKiB = usage.ru_maxrss;
    run.ok = written && WIFEXITED(status) && WEXITSTATUS(status) == exitCode;
    // The raw wait status is printed: on Linux an exit code of 127 shows as 32512.
    if (!run.ok)
        run.error = QStringLiteral("%1 %2 failed (status %3)")
                        .arg(program, arguments.join(QLatin1Char(' ')))
                        .arg(status);
    return run;
}
