#!/usr/bin/python3
"""Takes a screenshot of the real desktop program for the README.

Run under `xvfb-run -a -s "-screen 0 1100x700x24" dbus-run-session`:
  tests/e2e/screenshot.py build/diskwarden OUT.png [MENU ITEM PREFIX]
Lists a small tree made by ../shared/bench/mktree through the File menu and
saves the whole screen.
"""
import os
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Gdk", "3.0")
from gi.repository import Gdk  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop_e2e as e2e  # noqa: E402
import pyatspi  # noqa: E402


def main():
    binary = os.path.abspath(sys.argv[1])
    out = os.path.abspath(sys.argv[2])
    item = sys.argv[3] if len(sys.argv) > 3 else "List Duplicate Files"
    tree = tempfile.mkdtemp(prefix="diskwarden-shot-")
    mktree = os.path.join(os.path.dirname(__file__), "../../../shared/bench/mktree")
    subprocess.run([mktree, tree, "--files", "400"], check=True, stdout=subprocess.DEVNULL)
    runtime = tempfile.mkdtemp(prefix="diskwarden-run-")
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", XDG_RUNTIME_DIR=runtime,
               QT_QPA_PLATFORM="xcb", LC_ALL="C.UTF-8")
    app_process = subprocess.Popen([binary], cwd=tree, env=env)
    try:
        app = e2e.wait_for("the window", lambda: e2e.application(app_process.pid))
        menu_item = e2e.wait_for(item, lambda: e2e.find(
            app, lambda n: n.getRole() == pyatspi.ROLE_MENU_ITEM and n.name.startswith(item)))
        e2e.click(menu_item)
        dialog = e2e.wait_for("the dialog", lambda: e2e.find(
            e2e.application(app_process.pid), lambda n: n.getRole() == pyatspi.ROLE_DIALOG))
        ok = e2e.wait_for("OK", lambda: e2e.find(dialog, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON
                                                  and n.name.replace("&", "") == "OK"))
        e2e.click(ok)
        e2e.wait_for("the summary", lambda: e2e.find(
            e2e.application(app_process.pid), lambda n: n.getRole() == pyatspi.ROLE_LABEL
            and "listed" in (n.name or "")))
        time.sleep(1.0)
        root = Gdk.get_default_root_window()
        shot = Gdk.pixbuf_get_from_window(root, 0, 0, root.get_width(), root.get_height())
        shot.savev(out, "png", [], [])
        print("saved", out)
    finally:
        app_process.terminate()
        app_process.wait(timeout=10)


if __name__ == "__main__":
    main()
