#!/usr/bin/python3
"""End-to-end check of the real desktop program in a virtual X display.

Run under `dbus-run-session`; without a DISPLAY it starts its own Xvfb on a
display number the server picks itself (no race with other X servers). It
starts build/diskwarden, lists a real
temporary tree through the File menu and the list dialog, reads the window's
status pane through the accessibility bus, then starts a second copy and checks
that it shows "Diskwarden® is already active", ends with exit code 0 and leaves
the first one running.
"""
import os
import re
import subprocess
import sys
import tempfile
import time

import pyatspi

TIMEOUT = 30.0


def wait_for(what, probe, timeout=TIMEOUT):
    deadline = time.time() + timeout
    while time.time() < deadline:
        try:
            value = probe()
        except Exception:  # the accessibility tree changes under us while widgets come and go
            value = None
        if value:
            return value
        time.sleep(0.2)
    raise AssertionError("timed out waiting for " + what)


def find(node, predicate, depth=0):
    if node is None or depth > 40:
        return None
    try:
        if predicate(node):
            return node
        for i in range(node.childCount):
            found = find(node.getChildAtIndex(i), predicate, depth + 1)
            if found is not None:
                return found
    except Exception:
        return None
    return None


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def role_named(role, name):
    return lambda n: n.getRole() == role and n.name == name


def click(node):
    """Performs the node's first action without waiting for its result: an
    action that opens a modal dialog answers only when the dialog closes."""
    action = node.queryAction()
    if action.nActions < 1:
        raise AssertionError("no action on " + node.name)
    try:
        action.doAction(0)
    except Exception as error:  # the reply timed out while a dialog runs its own loop
        if "reply" not in str(error):
            raise


def start_xvfb():
    """Starts Xvfb on a free display it chooses and reports (-displayfd)."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x800x24",
                               "-nolisten", "tcp"], pass_fds=(write_end,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    with os.fdopen(read_end, "rb") as pipe:
        while not number.endswith(b"\n"):
            chunk = pipe.read(1)
            if not chunk:
                break
            number += chunk
    if not number.strip():
        server.kill()
        raise AssertionError("Xvfb did not start")
    os.environ["DISPLAY"] = ":" + number.decode().strip()
    return server


def main():
    binary = os.path.abspath(sys.argv[1])
    xvfb = start_xvfb() if not os.environ.get("DISPLAY") else None
    tree = tempfile.mkdtemp(prefix="diskwarden-e2e-")
    runtime = tempfile.mkdtemp(prefix="diskwarden-run-")
    os.chmod(runtime, 0o700)
    for rel, size in [("a/report.txt", 10), ("b/report.txt", 20), ("notes.doc", 5),
                      ("c/old.bak", 7), ("c/readme", 1)]:
        path = os.path.join(tree, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(b"x" * size)
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1",
               XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="xcb", LC_ALL="C.UTF-8")
    first = None
    second = None
    try:
        # A virtual display that has only just started may still refuse the
        # first connection; a program that could not connect ends at once and
        # is started again.
        for attempt in range(3):
            first = subprocess.Popen([binary], cwd=tree, env=env)
            try:
                app = wait_for("the main window on the accessibility bus",
                               lambda: application(first.pid) or first.poll() is not None)
            except AssertionError:
                if attempt == 2:
                    raise
                app = None
            if first.poll() is None and app is not True and app is not None:
                break
            if first.poll() is None:
                first.terminate()
                first.wait(timeout=10)
            time.sleep(2)
        else:
            raise AssertionError("the program did not start")
        menu_item = wait_for("File > List by Name...", lambda: find(
            app, lambda n: n.getRole() == pyatspi.ROLE_MENU_ITEM and n.name.startswith("List by Name")))
        click(menu_item)
        dialog = wait_for("the list dialog", lambda: find(
            application(first.pid), role_named(pyatspi.ROLE_DIALOG, "List Files by Name")))
        ok = wait_for("its OK button", lambda: find(dialog, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON
                                                     and n.name.replace("&", "") == "OK"))
        click(ok)
        status = wait_for("the list summary", lambda: find(
            application(first.pid), lambda n: n.getRole() == pyatspi.ROLE_LABEL
            and re.match(r"\d+ file\(s\) listed", n.name or "")))
        expected = "8 file(s) listed  (43 bytes),  0 selected  (0 allocated)"
        if status.name != expected:
            raise AssertionError("status pane reads %r, expected %r" % (status.name, expected))
        print("listed:", status.name)

        second = subprocess.Popen([binary], cwd=tree, env=env)
        box = wait_for("the second copy's message", lambda: find(
            application(second.pid), lambda n: n.getRole() in (pyatspi.ROLE_LABEL, pyatspi.ROLE_TEXT)
            and "Diskwarden\u00ae is already active" in (n.name or "")))
        print("second copy says:", box.name)
        button = wait_for("its OK button", lambda: find(
            application(second.pid), lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON
            and n.name.replace("&", "") == "OK"))
        click(button)
        code = second.wait(timeout=TIMEOUT)
        if code != 0:
            raise AssertionError("second copy ended with %d" % code)
        time.sleep(0.5)
        if first.poll() is not None:
            raise AssertionError("the first copy ended with the second")
        print("single instance: second copy ended with 0, first still running")
    finally:
        for p in (second, first, xvfb):
            if p is not None and p.poll() is None:
                p.terminate()
                try:
                    p.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    p.kill()
    return 0


if __name__ == "__main__":
    sys.exit(main())
