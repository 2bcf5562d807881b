"""Installs the build into a fresh prefix, as `cmake --install` (and `make install`) does,
and checks that the program arrives as a desktop application: the programs, the desktop
entry with its names and comments, the icon at the icon theme's sizes and the metainfo,
each where desktops look for them. The desktop-file and AppStream validators check the
two files when they are installed.

Usage: check_install.py BUILD_DIR
"""
import configparser
import shutil
import struct
import subprocess
import sys
import tempfile
from pathlib import Path

APP_ID = "tw.kelvaro.Kelvaro"
ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256, 512]


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is no PNG"
    return struct.unpack(">II", head[16:24])


def main():
    build = Path(sys.argv[1])
    with tempfile.TemporaryDirectory() as scratch:
        prefix = Path(scratch) / "usr"
        subprocess.run(["cmake", "--install", str(build), "--prefix", str(prefix)], check=True,
                       stdout=subprocess.DEVNULL)
        failures = []

        for program in ["kelvaro", "kelvaro-cli"]:
            if not (prefix / "bin" / program).is_file():
                failures.append(f"bin/{program} missing")

        desktop = prefix / "share/applications" / f"{APP_ID}.desktop"
        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        entry.read(desktop, encoding="utf-8")
        group = entry["Desktop Entry"] if entry.has_section("Desktop Entry") else {}
        expected = {"Type": "Application", "Name": "Kelvaro 凱瓦帳簿", "Exec": "kelvaro", "Icon": APP_ID}
        for key, value in expected.items():
            if group.get(key) != value:
                failures.append(f"desktop entry {key}={group.get(key)!r}, expected {value!r}")
        for key in ["Name[zh_TW]", "Name[en]", "Comment", "Comment[zh_TW]", "Comment[en]"]:
            if not group.get(key):
                failures.append(f"desktop entry has no {key}")

        for size in ICON_SIZES:
            icon = prefix / f"share/icons/hicolor/{size}x{size}/apps/{APP_ID}.png"
            if not icon.is_file():
                failures.append(f"no {size}x{size} icon")
            elif png_size(icon) != (size, size):
                failures.append(f"the {size}x{size} icon is {png_size(icon)}")
        if not (prefix / f"share/icons/hicolor/scalable/apps/{APP_ID}.svg").is_file():
            failures.append("no scalable icon")

        metainfo = prefix / "share/metainfo" / f"{APP_ID}.metainfo.xml"
        if not metainfo.is_file():
            failures.append("no metainfo")
        elif f"<launchable type=\"desktop-id\">{APP_ID}.desktop</launchable>" not in metainfo.read_text("utf-8"):
            failures.append("the metainfo does not name the desktop entry")

        # kelvaro-cli's manual page and bash completion, where man and bash-completion look.
        manual = prefix / "share/man/man1/kelvaro-cli.1"
        if not manual.is_file() or not manual.read_text("utf-8").startswith(".TH KELVARO-CLI 1"):
            failures.append("no manual page share/man/man1/kelvaro-cli.1")
        completion = prefix / "share/bash-completion/completions/kelvaro-cli"
        if not completion.is_file() or "complete -o filenames -F _kelvaro_cli kelvaro-cli" not in completion.read_text(
                "utf-8"):
            failures.append("no bash completion share/bash-completion/completions/kelvaro-cli")

        if shutil.which("desktop-file-validate") and desktop.is_file():
            result = subprocess.run(["desktop-file-validate", str(desktop)], capture_output=True, text=True)
            if result.returncode != 0 or result.stdout.strip():
                failures.append("desktop-file-validate: " + result.stdout + result.stderr)
        if shutil.which("appstreamcli") and metainfo.is_file():
            result = subprocess.run(["appstreamcli", "validate", "--no-net", str(metainfo)], capture_output=True,
                                    text=True)
            if result.returncode != 0:
                failures.append("appstreamcli: " + result.stdout + result.stderr)

        for failure in failures:
            print("FAIL:", failure)
        if failures:
            sys.exit(1)
        print("installed as a desktop application:", APP_ID)


if __name__ == "__main__":
    main()
