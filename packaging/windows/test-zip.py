#!/usr/bin/python3
"""The zip under Wine, as a user meets it: unpacked, opened from its folder.

    test-zip.py (--zip quillox-windows-x64.zip | --files FOLDER) --wine WINE64

FOLDER holds what the zip holds (the build's installer/files), copied as
if unpacked.

Needs an X server (DISPLAY; tests/e2e/session.py gives one). In a Wine
prefix made afresh, with a home folder of its own: unpacks the zip, puts a
few photos in the user's Pictures folder, and starts quillox.exe in its own
folder, as Explorer does when the user opens it there. Then, as a user
would, clicks into the file list, selects every row it shows, asks for the
batch rename from the tool bar, types the base text "x" and applies, saying
yes and OK to the two boxes. Checks that every photo got its new name, that
the program's folder holds exactly what the zip holds, byte for byte, and
that the program starts again from it and shows its window. Every wait has
a bound.
"""

import argparse
import hashlib
import os
import runpy
import shutil
import subprocess
import sys
import tempfile
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
# The installer's test lends its Wine prefix, its checks and its bounded waits.
_installer = runpy.run_path(os.path.join(HERE, "test-installer.py"), run_name="test_installer")
Failure, Wine, check, step, wait_until, program_windows = (
    _installer[name] for name in ("Failure", "Wine", "check", "step", "wait_until", "program_windows"))

SHELL_FOLDERS_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders"
PHOTOS = ["西湖日出.jpg", "断桥残雪.jpg", "灵隐寺.jpg"]
# Places in the windows, in pixels of their client areas at 96 dots per
# inch: an empty spot of the main file list (below its rows), the tool
# bar's rename button, and the rename dialog's base text and apply button.
LIST_SPOT = (420, 380)
RENAME_BUTTON = (39, 45)
BASE_TEXT = (260, 42)
APPLY_BUTTON = (320, 436)


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=30).stdout.strip()


def windows_named(pattern):
    """The visible X windows whose title matches `pattern`."""
    return xdotool("search", "--onlyvisible", "--name", pattern).split()


def click(window, spot):
    xdotool("mousemove", "--window", window, str(spot[0]), str(spot[1]))
    xdotool("click", "1")


def key(window, *keys):
    # No window manager here: the keyboard's focus is set on the window itself.
    xdotool("windowfocus", "--sync", window)
    xdotool("key", "--clearmodifiers", *keys)


def folder_state(folder):
    """Every file under `folder` with a digest of its bytes."""
    state = {}
    for parent, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(parent, name)
            with open(path, "rb") as file:
                state[os.path.relpath(path, folder)] = hashlib.sha256(file.read()).hexdigest()
    return state


def start_program(wine, folder):
    """Starts quillox.exe with its own folder as the working folder."""
    # The program keeps what it inherits open: no pipes for it.
    return subprocess.Popen([wine.wine, "quillox.exe"], cwd=folder, env=wine.env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def close_program(wine, program):
    wine.run("taskkill", "/im", "quillox.exe", check_status=False)
    wait_until("the program to end", lambda: program.poll() is not None, 60)
    wine.wait_for_all_programs()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    given = parser.add_mutually_exclusive_group(required=True)
    given.add_argument("--zip")
    given.add_argument("--files", help="the folder of the files the zip holds")
    parser.add_argument("--wine", required=True)
    args = parser.parse_args()
    check("DISPLAY" in os.environ, "no DISPLAY: run this inside tests/e2e/session.py")

    work = tempfile.mkdtemp(prefix="quillox-zip-")
    wine = Wine(args.wine, work)
    try:
        step("a fresh Wine prefix")
        wine.run("wineboot", "--init")
        wine.wait_for_all_programs()

        unpacked = os.path.join(work, "Downloads")
        if args.zip:
            step(f"unpacked: {os.path.basename(args.zip)}")
            with zipfile.ZipFile(args.zip) as archive:
                archive.extractall(unpacked)
        else:
            step(f"the zip's files, as unpacked: {args.files}")
            shutil.copytree(args.files, os.path.join(unpacked, "quillox-windows-x64"))
        tops = os.listdir(unpacked)
        check(len(tops) == 1, f"the zip holds more than one folder at its top: {tops}")
        program_folder = os.path.join(unpacked, tops[0])
        check(os.path.isfile(os.path.join(program_folder, "quillox.exe")), "no quillox.exe in the zip's folder")
        before = folder_state(program_folder)

        shell_folders = wine.registry_values(SHELL_FOLDERS_KEY) or {}
        check(shell_folders.get("My Pictures"), f"the shell names no Pictures folder: {shell_folders}")
        pictures = wine.unix_path(shell_folders["My Pictures"])
        os.makedirs(pictures, exist_ok=True)
        for size, name in enumerate(PHOTOS):
            with open(os.path.join(pictures, name), "wb") as file:
                file.write(b"\xff\xd8" + bytes(1000 * (size + 1)))

        step("quillox.exe opened in its own folder; every row selected and renamed to x")
        program = start_program(wine, program_folder)
        main_window, title = wait_until("the main window", program_windows, 120)[0]
        print(f"ok: \"{title}\" shown")
        click(main_window, LIST_SPOT)
        key(main_window, "ctrl+a")
        click(main_window, RENAME_BUTTON)
        dialog = wait_until("the rename dialog", lambda: windows_named("^文件批量改名$"), 60)[0]
        click(dialog, BASE_TEXT)
        key(dialog, "x")
        click(dialog, APPLY_BUTTON)
        question = wait_until("the question before renaming", lambda: windows_named("^操作信息$"), 60)[0]
        key(question, "Return")
        done = wait_until("the completion box", lambda: windows_named("^完成信息$"), 120)[0]
        key(done, "Return")
        wait_until("the rename dialog to close", lambda: not windows_named("^文件批量改名$"), 60)

        after = folder_state(program_folder)
        check(after == before, "the program's folder changed: "
              f"{sorted(set(before) ^ set(after)) or sorted(k for k in before if before[k] != after[k])}")
        print(f"ok: the program's folder holds its {len(before)} files as unpacked")
        # Wine may keep the Pictures folder in the home folder, whose Unix dot
        # files Windows sees as hidden, and Quillox does not list.
        renamed = sorted(name for name in os.listdir(pictures) if not name.startswith("."))
        check(renamed == ["x0.jpg", "x1.jpg", "x2.jpg"],
              f"the Pictures folder holds {renamed}, not the photos renamed x0.jpg to x2.jpg")
        print(f"ok: the rows shown were the Pictures folder's, renamed {renamed}")
        close_program(wine, program)

        step("quillox.exe opened again from its folder")
        program = start_program(wine, program_folder)
        wait_until("the main window", program_windows, 120)
        print("ok: the program starts again")
        close_program(wine, program)
        return 0
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr, flush=True)
        return 1
    finally:
        wine.kill()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
