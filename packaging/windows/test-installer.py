#!/usr/bin/python3
"""The Windows installer under Wine, as a user meets it.

    test-installer.py --installer SETUP.exe --files FOLDER --version 1.0 --wine WINE64 [--screenshot PNG]

Needs an X server (DISPLAY; tests/e2e/session.py gives one) for the
program's window. In a Wine prefix made afresh, with a home folder of its
own: installs silently (/S); checks that Program Files\\Quillox holds
exactly the files of FOLDER (what the zip holds) and the uninstaller, that
the Start menu of all users has the entry "Quillox 文件批量改名" starting
quillox.exe with its icon in its own folder (no folder of the user who
installed it: Quillox started there opens the Pictures folder of whoever
starts it), and that Settings
has the uninstall entry; starts the program through that entry and waits
for its main window; closes it; uninstalls silently as Settings would
(the entry's QuietUninstallString) and checks that every installed file,
the menu entry and the uninstall entry are gone, and that drive C: holds
the same files as before the install. Every wait has a bound.
"""

import argparse
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time

MENU_NAME = "Quillox 文件批量改名"
INSTALL_DIR = r"C:\Program Files\Quillox"
MENU_ENTRY = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\" + MENU_NAME + ".lnk"
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillox"
MAIN_WINDOW_TITLE = re.compile(r"^Quillox .*Tamsor")
# Folders of drive C: that Wine itself writes to while programs run.
WINE_OWN = re.compile(r"^(windows/|users/[^/]+/(AppData/Local/Temp|Temp)/)")


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class Wine:
    def __init__(self, wine, work):
        self.wine = wine
        self.wineserver = os.path.join(os.path.dirname(wine), "wineserver")
        self.prefix = os.path.join(work, "prefix")
        home = os.path.join(work, "home")
        os.makedirs(home)
        self.work = work
        # A home of its own: Wine links the user's folders (Pictures among
        # them) to the home's, and none of this may reach a real one.
        self.env = {k: v for k, v in os.environ.items() if not k.startswith(("WINE", "XDG_CONFIG", "XDG_DATA"))}
        self.env.update(WINEPREFIX=self.prefix, HOME=home, WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree,mshtml=", LANG="C.UTF-8", LC_ALL="C.UTF-8")

    def run(self, *args, timeout=300, check_status=True):
        result = subprocess.run([self.wine, *args], env=self.env, stdin=subprocess.DEVNULL,
                                capture_output=True, timeout=timeout)
        if check_status and result.returncode != 0:
            raise Failure(f"wine {' '.join(args)} ended with {result.returncode}: "
                          f"{result.stderr.decode(errors='replace')[-2000:]}")
        return result

    def wait_for_all_programs(self, timeout=180):
        """Waits until every program of the prefix has ended (the Wine
        server ends with its last one)."""
        subprocess.run([self.wineserver, "-w"], env=self.env, timeout=timeout, check=True)

    def kill(self):
        subprocess.run([self.wineserver, "-k"], env=self.env, timeout=60, check=False)

    def unix_path(self, windows_path):
        check(windows_path[1:3] == ":\\", f"not a drive path: {windows_path}")
        drive = os.path.join(self.prefix, "dosdevices", windows_path[0].lower() + ":")
        return os.path.join(os.path.realpath(drive), *windows_path[3:].split("\\"))

    def registry_values(self, key):
        """The values of a registry key as {name: text}, or None where the
        key is missing: exported by Wine's own reg.exe."""
        exported = os.path.join(self.work, "exported.reg")
        if os.path.exists(exported):
            os.remove(exported)
        if self.run("reg", "export", key, "Z:" + exported.replace("/", "\\"), "/y",
                    check_status=False).returncode != 0:
            return None
        with open(exported, "rb") as file:
            text = file.read().decode("utf-16")
        values = {}
        for line in text.splitlines():
            found = re.match(r'^"((?:[^"\\]|\\.)*)"=(.*)$', line)
            if not found:
                continue
            name, value = found.group(1), found.group(2)
            if value.startswith('"') and value.endswith('"'):
                value = re.sub(r"\\(.)", r"\1", value[1:-1])
            values[re.sub(r"\\(.)", r"\1", name)] = value
        return values


def files_under(folder):
    found = set()
    for parent, _, names in os.walk(folder):
        for name in names:
            found.add(os.path.relpath(os.path.join(parent, name), folder))
    return found


def read_shortcut(path):
    """The target, working folder and icon of a shell link (.lnk)."""
    with open(path, "rb") as file:
        data = file.read()
    check(len(data) > 0x4C and data[:4] == b"\x4c\x00\x00\x00", f"{path} is no shell link")
    flags, = struct.unpack_from("<I", data, 0x14)
    icon_index, = struct.unpack_from("<i", data, 0x38)
    at = 0x4C
    if flags & 0x1:  # HasLinkTargetIDList
        size, = struct.unpack_from("<H", data, at)
        at += 2 + size
    target = None
    if flags & 0x2:  # HasLinkInfo
        size, header_size, info_flags = struct.unpack_from("<III", data, at)
        if info_flags & 0x1:  # VolumeIDAndLocalBasePath
            if header_size >= 0x24:
                offset, = struct.unpack_from("<I", data, at + 0x1C)
                end = at + offset
                while data[end:end + 2] != b"\x00\x00":
                    end += 2
                target = data[at + offset:end].decode("utf-16-le")
            else:
                offset, = struct.unpack_from("<I", data, at + 0x10)
                end = data.index(b"\x00", at + offset)
                target = data[at + offset:end].decode("latin-1")
        at += size
    strings = {}
    unicode = bool(flags & 0x80)
    for flag, name in ((0x4, "description"), (0x8, "relative path"), (0x10, "working folder"),
                       (0x20, "arguments"), (0x40, "icon")):
        if flags & flag:
            count, = struct.unpack_from("<H", data, at)
            at += 2
            width = 2 if unicode else 1
            raw = data[at:at + count * width]
            # Wine counts the terminating null in.
            strings[name] = raw.decode("utf-16-le" if unicode else "latin-1").rstrip("\0")
            at += count * width
    return target, strings.get("working folder"), strings.get("icon"), icon_index


def program_windows():
    """The visible X windows whose title is the main window's: [(id, title)]."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "Quillox"],
                           capture_output=True, text=True, timeout=30)
    windows = []
    for window in found.stdout.split():
        title = subprocess.run(["xdotool", "getwindowname", window], capture_output=True, text=True,
                               timeout=30).stdout.strip()
        if MAIN_WINDOW_TITLE.match(title):
            windows.append((window, title))
    return windows


def wait_until(what, condition, timeout):
    deadline = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        check(time.monotonic() < deadline, f"gave up after {timeout} s waiting for {what}")
        # Neither Wine nor the X server tells of these by an event we can wait on here.
        time.sleep(0.2)  # UNAVOIDABLE: poll interval of a bounded wait


def step(text):
    print(f"-- {text}", flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--installer", required=True)
    parser.add_argument("--files", required=True, help="the folder of the files the installer carries")
    parser.add_argument("--version", required=True)
    parser.add_argument("--wine", required=True)
    parser.add_argument("--screenshot", help="a picture of the screen with the program's window")
    args = parser.parse_args()
    check("DISPLAY" in os.environ, "no DISPLAY: run this inside tests/e2e/session.py")

    work = tempfile.mkdtemp(prefix="quillox-installer-")
    wine = Wine(args.wine, work)
    try:
        step("a fresh Wine prefix")
        wine.run("wineboot", "--init")
        wine.wait_for_all_programs()
        drive_c = os.path.join(wine.prefix, "drive_c")
        before = {f for f in files_under(drive_c) if not WINE_OWN.match(f)}

        step(f"silent install: {os.path.basename(args.installer)} /S")
        wine.run(args.installer, "/S")
        wine.wait_for_all_programs()

        install_dir = wine.unix_path(INSTALL_DIR)
        check(os.path.isdir(install_dir), f"nothing installed in {INSTALL_DIR}")
        carried = files_under(args.files)
        installed = files_under(install_dir)
        check(installed == carried | {"uninstall.exe"},
              f"{INSTALL_DIR} holds {sorted(installed ^ (carried | {'uninstall.exe'}))} more or less than expected")
        for name in sorted(carried):
            with open(os.path.join(args.files, name), "rb") as a, open(os.path.join(install_dir, name), "rb") as b:
                check(a.read() == b.read(), f"{name} installed differs from the one built")
        print(f"ok: {len(installed)} files in {INSTALL_DIR}, quillox.exe and translations/ among them")

        entry = wine.unix_path(MENU_ENTRY)
        check(os.path.isfile(entry), f"no menu entry {MENU_ENTRY}")
        target, working_folder, icon, icon_index = read_shortcut(entry)
        exe = INSTALL_DIR + "\\quillox.exe"
        check(target is not None and target.lower() == exe.lower(), f"the menu entry starts {target}, not {exe}")
        check(working_folder is not None and working_folder.lower() == INSTALL_DIR.lower(),
              f"the menu entry starts the program in {working_folder}, not in its own folder {INSTALL_DIR}")
        check(icon is not None and icon.lower() == exe.lower() and icon_index == 0,
              f"the menu entry's icon is {icon},{icon_index}, not {exe},0")
        print(f"ok: menu entry \"{MENU_NAME}\" starts {target} in {working_folder}, icon {icon},{icon_index}")

        values = wine.registry_values(UNINSTALL_KEY)
        check(values is not None, f"no uninstall entry {UNINSTALL_KEY}")
        expected = {
            "DisplayName": MENU_NAME,
            "Publisher": "Tamsor",
            "DisplayVersion": args.version,
            "DisplayIcon": exe + ",0",
            "InstallLocation": INSTALL_DIR,
            "UninstallString": f'"{INSTALL_DIR}\\uninstall.exe"',
            "QuietUninstallString": f'"{INSTALL_DIR}\\uninstall.exe" /S',
        }
        for name, value in expected.items():
            check(values.get(name) == value, f"uninstall entry: {name} is {values.get(name)!r}, not {value!r}")
        check(re.fullmatch(r"dword:[0-9a-f]{8}", values.get("EstimatedSize", "")) and
              int(values["EstimatedSize"][6:], 16) > 1000, f"uninstall entry: EstimatedSize {values.get('EstimatedSize')}")
        print("ok: uninstall entry " + ", ".join(f"{k}={values[k]}" for k in ("DisplayName", "Publisher", "DisplayVersion")))

        step("the program started from its menu entry")
        # The program keeps what it inherits open: no pipes for it.
        subprocess.run([wine.wine, "start", MENU_ENTRY], env=wine.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120, check=True)
        windows = wait_until("the main window", program_windows, 120)
        window, title = windows[0]
        geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], capture_output=True,
                                  text=True, timeout=30).stdout
        size = dict(line.split("=", 1) for line in geometry.split())
        check(int(size["WIDTH"]) >= 400 and int(size["HEIGHT"]) >= 300, f"the main window measures {size}")
        pid = subprocess.run(["xdotool", "getwindowpid", window], capture_output=True, text=True,
                             timeout=30).stdout.strip()
        with open(f"/proc/{pid}/cmdline", "rb") as file:
            command = file.read().decode(errors="replace").replace("\0", " ")
        check("Program Files\\Quillox\\quillox.exe".lower() in command.lower(),
              f"the window belongs to another program: {command}")
        print(f"ok: \"{title}\" shown, {size['WIDTH']} x {size['HEIGHT']}, by {command.strip()}")
        if args.screenshot:
            subprocess.run(["import", "-window", "root", args.screenshot], timeout=60, check=True)

        # Closed as a user closes it: the window is asked to close.
        wine.run("taskkill", "/im", "quillox.exe")
        wait_until("the program to end", lambda: not os.path.exists(f"/proc/{pid}"), 60)
        wine.wait_for_all_programs()
        print("ok: the program ended when its window was closed")

        step("silent uninstall, as Settings starts it")
        quiet = values["QuietUninstallString"]
        found = re.fullmatch(r'"([^"]+)"\s*(.*)', quiet)
        wine.run(found.group(1), *found.group(2).split())
        # The uninstaller runs on from a copy of itself in the temporary
        # folder, so that it can delete its own file: wait for that copy.
        wine.wait_for_all_programs()
        check(not os.path.exists(install_dir), f"{INSTALL_DIR} is still there: {sorted(files_under(install_dir))}")
        check(not os.path.exists(entry), "the menu entry is still there")
        check(wine.registry_values(UNINSTALL_KEY) is None, "the uninstall entry is still there")
        after = {f for f in files_under(drive_c) if not WINE_OWN.match(f)}
        check(after == before, f"drive C: differs from before the install: {sorted(after ^ before)}")
        print("ok: uninstalled; no installed file, no menu entry, no uninstall entry left")
        return 0
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr, flush=True)
        return 1
    finally:
        wine.kill()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
