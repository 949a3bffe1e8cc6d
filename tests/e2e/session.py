#!/usr/bin/python3
"""Runs a command inside an X server and a D-Bus session of its own.

    session.py [--screen WxHxD] [--timeout SECONDS] -- COMMAND [ARG...]

Starts Xvfb on a display number that the server picks itself (-displayfd),
so that several sessions can run side by side, gives the command a private
runtime folder and a private D-Bus session (dbus-run-session), in which the
accessibility bus starts on demand, and runs the command there with DISPLAY
set. Whatever happens, everything started here is ended afterwards: the
command's process group, the bus and the X server. The exit status is the
command's, or 124 when it ran past the timeout.
"""

import argparse
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

# Variables of the caller's desktop that must not reach the private session.
FOREIGN_VARIABLES = (
    "DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS",
    "AT_SPI_BUS_ADDRESS", "XDG_RUNTIME_DIR", "XDG_SESSION_TYPE", "SESSION_MANAGER",
    "QT_QPA_PLATFORM", "QT_ACCESSIBILITY", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
    "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_IM_MODULE", "XMODIFIERS", "GTK_MODULES",
)


def start_x_server(screen, log):
    """Starts Xvfb and returns (process, display number)."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen,
         "-nolisten", "tcp"],
        pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=log, stderr=log,
        start_new_session=True)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + 30
    try:
        while not number.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or server.poll() is not None:
                raise RuntimeError("Xvfb did not come up")
            ready, _, _ = select.select([read_end], [], [], left)
            if ready:
                chunk = os.read(read_end, 16)
                if not chunk:
                    raise RuntimeError("Xvfb closed its display pipe without a number")
                number += chunk
    except BaseException:
        stop(server)
        raise
    finally:
        os.close(read_end)
    return server, int(number.strip())


def start_window_manager(env, log, log_path):
    """Starts Openbox, which gives the windows frames and hands the focus on
    as a desktop does (back to the owner when a dialog closes), and waits
    until it manages the screen. Openbox has been seen, rarely and on a
    loaded machine, to end right after its start: it is started again then,
    within the same deadline, and the log is shown if it never comes up."""
    deadline = time.monotonic() + 30
    starts = 0
    manager = None
    while True:
        if manager is None or manager.poll() is not None:
            if starts == 3 or time.monotonic() >= deadline:
                break
            manager = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdin=subprocess.DEVNULL,
                                       stdout=log, stderr=log, start_new_session=True)
            starts += 1
        probe = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env,
                               capture_output=True, text=True, timeout=30)
        if "window id" in probe.stdout:
            return manager
        if time.monotonic() >= deadline:
            break
        # The window manager announces itself by no event we can wait on here.
        time.sleep(0.05)  # UNAVOIDABLE: poll interval of a bounded wait
    stop(manager)
    log.flush()
    with open(log_path, "rb") as written:
        tail = written.read()[-2000:].decode(errors="replace")
    raise RuntimeError(f"the window manager did not come up ({starts} starts); its log ends:\n{tail}")


def stop(process, grace=5):
    """Ends a process (and the group it leads) that this script started."""
    if process.poll() is None:
        try:
            os.killpg(process.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            process.wait(grace)
        except subprocess.TimeoutExpired:
            pass
    # Helpers the group spawned (the accessibility bus) may outlive the leader.
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    try:
        process.wait(grace)
    except subprocess.TimeoutExpired:
        pass


def relay(stream, sink):
    for line in iter(stream.readline, b""):
        sink.write(line)
        sink.flush()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--screen", default="1280x900x24")
    parser.add_argument("--timeout", type=float, default=540)
    parser.add_argument("--no-window-manager", action="store_true",
                        help="leave the windows unmanaged, without frames")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        parser.error("no command given")
    tools = ["Xvfb", "dbus-run-session"] + ([] if args.no_window_manager else ["openbox", "xprop"])
    for tool in tools:
        if shutil.which(tool) is None:
            print(f"session.py: {tool} is missing (sh scripts/install-deps.sh installs it)", file=sys.stderr)
            return 1

    runtime = tempfile.mkdtemp(prefix="quillox-session-")
    os.chmod(runtime, 0o700)
    server_log_path = os.path.join(runtime, "xvfb.log")
    server_log = open(server_log_path, "wb")
    server = None
    manager = None
    child = None
    try:
        server, display = start_x_server(args.screen, server_log)
        env = {k: v for k, v in os.environ.items() if k not in FOREIGN_VARIABLES}
        env["DISPLAY"] = f":{display}"
        env["XDG_RUNTIME_DIR"] = runtime
        if not args.no_window_manager:
            manager = start_window_manager(env, server_log, server_log_path)
        print(f"session.py: X server on :{display}, runtime folder {runtime}", flush=True)

        # The command's output goes through this script, so that helpers that
        # linger for a moment keep no pipe of the caller open.
        child = subprocess.Popen(["dbus-run-session", "--", *command], env=env,
                                 stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT, start_new_session=True)
        relayer = threading.Thread(target=relay, args=(child.stdout, sys.stdout.buffer), daemon=True)
        relayer.start()
        try:
            status = child.wait(args.timeout)
        except subprocess.TimeoutExpired:
            print(f"session.py: the command ran past {args.timeout:.0f} s and was stopped", file=sys.stderr, flush=True)
            status = 124
        stop(child)
        relayer.join(10)
        return status
    finally:
        if child is not None:
            stop(child)
        if manager is not None:
            stop(manager)
        if server is not None:
            stop(server)
        server_log.close()
        shutil.rmtree(runtime, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
