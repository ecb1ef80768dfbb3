#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// One run of a program in a child process: its wall time and its peak resident memory,
// which the kernel keeps for the child alone (getrusage's ru_maxrss).
struct ChildRun
{
    bool ok = false;
    double milliseconds = 0;
    qint64 peakKiB = 0;
    QString error;
};

// Runs `program` with `arguments`, `input` on its standard input and its standard output
// thrown away; it must end with `exitCode`.
ChildRun RunChild(const QString &program, const QStringList &arguments, const QByteArray &input,
                  int exitCode = 0);
