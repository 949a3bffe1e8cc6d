"""Takes the README's pictures of Quillox: the main window on a folder of
photos and notes, the rename dialog in the middle of a run, and the about
box. Run it inside session.py (scripts/screenshots.sh does):

    screenshots.py --out FOLDER [--scale 2] [--locale zh_CN.UTF-8]

Each picture is the window with its frame, as the window manager draws it.
"""

import argparse
import calendar
import os
import subprocess
import sys

from quillox_atspi import (
    ABOUT_TITLE, RENAME_TITLE, Key, Quillox, editable_text, find, focus, is_focused, is_gone, key,
    labelled_field, menu_item, press, pyatspi, remove_folder, replace_text, select_rows,
    table_rows, tool_button, wait_active, wait_for,
)


def day(y, m, d, hh, mm, ss):
    return calendar.timegm((y, m, d, hh, mm, ss))


# A folder as people have them: camera pictures, a few documents, a
# sub-folder or two.
FOLDER_NAME = "2024 杭州"
FILES = {
    "IMG_2041.JPG": (2_481_337, day(2024, 4, 5, 9, 12, 40)),
    "IMG_2042.JPG": (2_319_004, day(2024, 4, 5, 9, 13, 2)),
    "IMG_2043.JPG": (2_577_910, day(2024, 4, 5, 10, 41, 18)),
    "IMG_2044.JPG": (1_998_512, day(2024, 4, 5, 11, 5, 56)),
    "IMG_2045.JPG": (2_702_116, day(2024, 4, 6, 8, 30, 12)),
    "IMG_2046.JPG": (2_115_843, day(2024, 4, 6, 8, 31, 44)),
    "IMG_2047.JPG": (2_356_271, day(2024, 4, 6, 15, 2, 8)),
    "西湖合影.png": (845_210, day(2024, 4, 6, 16, 20, 0)),
    "行程.txt": (1_532, day(2024, 3, 28, 21, 4, 36)),
    "门票.pdf": (96_404, day(2024, 4, 2, 13, 45, 10)),
    "原图/": None,
    "精选/": None,
}


# A fixed place, so that the folder pane shows the same path in every
# picture. The marker file tells a folder of an earlier run from anything
# else that might stand there.
PARENT = "/tmp/Quillox 示例"
MARKER = ".quillox-pictures"


def make_real_folder():
    if os.path.exists(PARENT):
        if not os.path.exists(os.path.join(PARENT, MARKER)):
            raise SystemExit(f"{PARENT} exists and is not from an earlier run: move it away first")
        remove_folder(PARENT)
    root = os.path.join(PARENT, "照片", FOLDER_NAME)
    os.makedirs(root)
    open(os.path.join(PARENT, MARKER), "w").close()
    for name, spec in FILES.items():
        path = os.path.join(root, name)
        if spec is None:
            os.makedirs(path)
            continue
        size, mtime = spec
        with open(path, "wb") as f:
            f.truncate(size)
        os.utime(path, (mtime, mtime))
    return PARENT, root


def window_shot(window, path):
    """The window and its frame. Place and size come from the X server and
    the window manager, for the window that is active: the accessibility
    tree gives them unscaled when Qt scales the windows."""
    wait_active(window)

    def x11(*command):
        return subprocess.run(command, capture_output=True, text=True, check=True, timeout=30).stdout

    active = x11("xprop", "-root", "_NET_ACTIVE_WINDOW").split()[-1]
    frame = x11("xprop", "-id", active, "_NET_FRAME_EXTENTS")
    left = right = top = bottom = 0
    if "=" in frame:
        left, right, top, bottom = (int(v) for v in frame.split("=")[1].split(","))
    info = dict(line.strip().split(":", 1) for line in x11("xwininfo", "-id", active).splitlines() if ":" in line)
    x, y = int(info["Absolute upper-left X"]), int(info["Absolute upper-left Y"])
    width, height = int(info["Width"]), int(info["Height"])
    geometry = f"{width + left + right}x{height + top + bottom}+{x - left}+{y - top}"
    raw = path + ".raw.png"
    subprocess.run(["import", "-window", "root", "-crop", geometry, "+repage", raw], check=True, timeout=60)
    # Small files for the repository: no metadata, a palette when that is
    # enough for the picture.
    subprocess.run(["/usr/bin/convert", raw, "-strip", "-define", "png:compression-level=9", path],
                   check=True, timeout=60)
    os.remove(raw)
    print(f"wrote {path} ({os.path.getsize(path) // 1024} KiB)", flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--scale", default="1")
    parser.add_argument("--locale", default="C.UTF-8")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    suffix = "" if args.locale == "C.UTF-8" else "-" + args.locale.split(".")[0]
    suffix += "" if args.scale == "1" else f"-x{args.scale}"

    def out(name):
        return os.path.join(args.out, f"{name}{suffix}.png")

    parent, folder = make_real_folder()
    quillox = Quillox(folder, environment={"QT_SCALE_FACTOR": args.scale, "TZ": "Asia/Shanghai",
                                           "LANG": args.locale, "LC_ALL": args.locale})
    try:
        quillox.start()
        main = quillox.main
        files = find(main, pyatspi.ROLE_TABLE, "文件列表")
        names = [row[0] for row in table_rows(files)]
        photos = [i for i, name in enumerate(names) if name.startswith("IMG_")]

        # The main window with the photos selected (the list shows its
        # selection while it has the focus: the filter field, then Tab twice).
        focus(editable_text(labelled_field(main, "过滤格式", pyatspi.ROLE_COMBO_BOX)))
        key(Key.TAB)
        key(Key.TAB)
        wait_for(lambda: is_focused(files), "the list to take the focus")
        select_rows(files, photos)
        window_shot(main, out("main-window"))

        # The rename dialog, halfway through a run.
        press(tool_button(main, "改名"))
        dialog = wait_active(quillox.wait_window(RENAME_TITLE))
        replace_text(editable_text(labelled_field(dialog, "文件名", pyatspi.ROLE_COMBO_BOX)), "杭州_")
        replace_text(labelled_field(dialog, "开始于", pyatspi.ROLE_TEXT), "1")
        preview = find(dialog, pyatspi.ROLE_TABLE, "改名预览")
        wait_for(lambda: table_rows(preview)[0][2] == "杭州_1.JPG", "the preview")
        press(find(dialog, pyatspi.ROLE_PUSH_BUTTON, "  应用"))
        confirm = wait_active(quillox.wait_alert("操作信息"))
        press(find(confirm, pyatspi.ROLE_PUSH_BUTTON, "是(Y)"))
        # The run empties the rows and fills them again one by one.
        half = len(photos) // 2
        wait_for(lambda: len(table_rows(preview)) < len(photos), "the run to start")
        wait_for(lambda: sum(1 for row in table_rows(preview) if row[2]) >= half, "the run to get halfway")
        window_shot(dialog, out("rename-running"))
        done = wait_active(quillox.wait_alert("完成信息"))
        press(find(done, pyatspi.ROLE_PUSH_BUTTON, "确定"))
        wait_for(lambda: is_gone(dialog), "the dialog to close")

        # The about box.
        wait_active(main)
        press(menu_item(main, "帮助", "关于"))
        about = wait_active(quillox.wait_window(ABOUT_TITLE))
        wait_for(lambda: is_focused(find(about, pyatspi.ROLE_TEXT)), "the e-mail field to take the focus")
        window_shot(about, out("about-box"))
    finally:
        quillox.stop()
        remove_folder(parent)
    return 0


if __name__ == "__main__":
    sys.exit(main())
