#!/usr/bin/python3
"""Listens on the accessibility bus, as any program of the session can, and writes every
text-changed event of Coffrel to FILE, one a line: the event, the source's role and the
text the event carries (Python's repr). Writes "ready" first, once it listens; runs until
it is ended. Usage: e2e_text_events.py FILE"""
import sys

import pyatspi


def main():
    log = open(sys.argv[1], "w", buffering=1, encoding="utf-8")

    def on_event(event):
        try:
            application = event.host_application.name.lower()
            role = event.source.getRoleName()
        except Exception:  # an object that went away meanwhile
            application, role = "coffrel", "?"
        if application == "coffrel":
            log.write(f"{event.type}\t{role}\t{event.any_data!r}\n")

    pyatspi.Registry.registerEventListener(on_event, "object:text-changed")
    log.write("ready\n")
    pyatspi.Registry.start()


if __name__ == "__main__":
    main()
