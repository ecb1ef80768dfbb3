#!/usr/bin/env python3
"""Runs a program on a pseudo-terminal of its own, as a person at a terminal would.

pty_drive.py [--stdin FILE] [--answer PROMPT=TEXT]... -- PROGRAM ARGUMENTS...

Each time the terminal shows PROMPT (in the order given), TEXT and Enter are typed once
the program has switched the terminal's echo off; a prompt answered while echo stays on
ends the run with code 125.
With --stdin the program's standard input is FILE, so the terminal is reached only
through /dev/tty. Prints everything the terminal showed and ends with the program's
exit code (124 when a prompt did not come).
"""
import os
import pty
import select
import sys
import termios
import time


def echo_is_off(terminal):
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        if not termios.tcgetattr(terminal)[3] & termios.ECHO:
            return True
        time.sleep(0.02)
    return False


def main():
    arguments = sys.argv[1:]
    answers = []
    stdin_file = None
    while arguments and arguments[0] != "--":
        option = arguments.pop(0)
        if option == "--stdin":
            stdin_file = arguments.pop(0)
        elif option == "--answer":
            prompt, _, text = arguments.pop(0).partition("=")
            answers.append((prompt.encode(), text.encode()))
    program = arguments[1:]

    pid, terminal = pty.fork()
    if pid == 0:
        if stdin_file is not None:
            descriptor = os.open(stdin_file, os.O_RDONLY)
            os.dup2(descriptor, 0)
        os.execv(program[0], program)

    shown = b""
    seen = 0
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        ready, _, _ = select.select([terminal], [], [], 0.2)
        if ready:
            try:
                chunk = os.read(terminal, 4096)
            except OSError:
                break
            if not chunk:
                break
            shown += chunk
        if answers and answers[0][0] in shown[seen:]:
            prompt, text = answers.pop(0)
            seen = shown.index(prompt, seen) + len(prompt)
            if not echo_is_off(terminal):
                os.kill(pid, 9)
                os.waitpid(pid, 0)
                sys.stdout.buffer.write(shown)
                sys.exit(125)
            os.write(terminal, text + b"\n")
    _, status = os.waitpid(pid, 0)
    sys.stdout.buffer.write(shown)
    if answers:
        sys.exit(124)
    sys.exit(os.waitstatus_to_exitcode(status))


if __name__ == "__main__":
    main()
