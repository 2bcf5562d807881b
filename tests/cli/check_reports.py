"""kelvaro-cli statement and chart, run as a script would, on the Sample ledger."""
import json
import os
import struct
import subprocess
import sys
import tempfile

cli, resources = sys.argv[1], sys.argv[2]
ledger = f"{resources}/Sample.plist"
failures = []


def run(*args):
    done = subprocess.run([cli, *args], capture_output=True, text=True)
    return done.returncode, done.stdout, done.stderr


def check(name, condition, detail=""):
    if not condition:
        failures.append(f"{name}: {detail}")


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


# All dates: "所有日期" and one row per scope, the separator left out; keys a row lacks are left out.
code, out, _ = run("statement", ledger, "--today", "2026-12-18")
check("statement exit", code == 0, code)
rows = json.loads(out)["rows"]
check("all dates labels", [r["DateScope"] for r in rows] == ["所有日期", "今天", "昨天", "最近 7 天", "最近 30 天", "最近一年"],
      rows)
check("all dates row", rows[0] == {"DateScope": "所有日期", "Income": 52038, "Expend": 6160, "Gains": 45878}, rows[0])
check("scope row", rows[4] == {"DateScope": "最近 30 天", "Income": 38, "Expend": 590, "Gains": -552,
                               "Date1": 20261119, "Date2": 20261218}, rows[4])

# A scope by day, Saturdays only, with their total.
code, out, _ = run("statement", ledger, "--today", "2026-12-18", "--scope", "5", "--weekday", "6")
rows = json.loads(out)["rows"]
check("saturdays", [r["DateScope"] for r in rows] == ["2026/11/21 (六)", "2026/11/28 (六)", "2026/12/05 (六)",
                                                      "2026/12/12 (六)", "總計"], rows)
check("day row", rows[1] == {"DateScope": "2026/11/28 (六)", "Income": 38, "Expend": 0, "Gains": 38,
                             "Date1": 20261128, "Date2": 20261128, "Day": 6}, rows[1])
check("total row", rows[-1] == {"DateScope": "總計", "Income": 38, "Expend": 0, "Gains": 38}, rows[-1])

# One account of each pop-up, and a search in the notes.
code, out, _ = run("statement", ledger, "--today", "2026-12-18", "--income", "I-利息", "--expense", "E-餐飲")
first = json.loads(out)["rows"][0]
check("chosen accounts", (first["Income"], first["Expend"]) == (38, 1365), first)
code, out, _ = run("statement", ledger, "--today", "2026-12-18", "--search", "晚餐")
check("search", json.loads(out)["rows"][0]["Expend"] == 1280, out)
code, out, _ = run("statement", ledger, "--today", "2026-12-18", "--future")
check("future", json.loads(out)["rows"][0]["Expend"] == 0, out)

with tempfile.TemporaryDirectory() as folder:
    for style, size, expected in [("bar", [], (800, 400)), ("pie", ["--size", "640x480"], (640, 480)),
                                  ("round", ["--size", "300x300"], (300, 300))]:
        png = os.path.join(folder, f"{style}.png")
        code, out, err = run("chart", ledger, "--account", "A-現金", "--today", "2026-12-18", "--style", style,
                             "--png", png, *size)
        check(f"chart {style} exit", code == 0, err)
        check(f"chart {style} size", png_size(png) == expected, png_size(png) if os.path.exists(png) else "no file")
    code, out, _ = run("chart", ledger, "--account", "A-現金", "--today", "2026-12-18", "--png",
                       os.path.join(folder, "days.png"))
    check("chart days", json.loads(out)["days"] == 28, out)

    # Wrong arguments and unreadable files: a message and exit code 2, nothing written.
    bad = [
        ("statement", ledger, "--weekday", "7"),
        ("statement", ledger, "--income", "I-沒有"),
        ("statement", ledger, "--expense", "I-薪資"),
        ("statement", f"{resources}/no-such.plist"),
        ("chart", ledger, "--png", os.path.join(folder, "x.png")),
        ("chart", ledger, "--account", "A-現金"),
        ("chart", ledger, "--account", "A-沒有", "--png", os.path.join(folder, "x.png")),
        ("chart", ledger, "--account", "A-現金", "--style", "line", "--png", os.path.join(folder, "x.png")),
        ("chart", ledger, "--account", "A-現金", "--size", "0x10", "--png", os.path.join(folder, "x.png")),
        ("chart", ledger, "--account", "A-現金", "--png", os.path.join(folder, "missing", "x.png")),
    ]
    for args in bad:
        code, out, err = run(*args)
        check(f"refused {args[2:]}", code == 2 and "kelvaro-cli: " in err and not out, (code, out, err))
    check("nothing written", not os.path.exists(os.path.join(folder, "x.png")), os.listdir(folder))

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("statement and chart commands: ok")
