"""kelvaro-cli due on a ledger that Python's plistlib wrote: the occurrences due, the
schedules that can not add, and --write, read back by plistlib."""
import datetime
import json
import os
import plistlib
import subprocess
import sys
import tempfile

cli = sys.argv[1]
failures = []


def check(name, condition, detail=""):
    if not condition:
        failures.append(f"{name}: {detail}")


def run(*args):
    done = subprocess.run([cli, *args], capture_output=True, text=True)
    return done.returncode, done.stdout, done.stderr


def utc(*args):
    return datetime.datetime(*args)  # plistlib reads and writes dates as UTC without a zone


def account(full):
    return {"Type": full[:2], "Name": full[2:], "State": True}


def schedule(sid, account1, start, **more):
    entry = {"ID": sid, "Account1": account1, "Account2": "A-銀行", "Amount": 1000.0, "Note1": sid,
             "Note2": "", "Color": 0, "Start": start, "Unit": 2, "Every": 1}
    entry.update(more)
    return entry


folder = tempfile.mkdtemp()
ledger = os.path.join(folder, "家計.plist")
hidden = account("E-保險")
hidden["Hide"] = True
content = {
    "Accounts": [account("A-銀行"), account("E-房租"), account("E-電話"), hidden],
    "MainData": [],
    "DateScope": [],
    "Note": "",
    "Other Program": "kept",
    "Schedules": [
        # 31 January at 09:00 in Taipei, monthly: 31 January, 29 February.
        schedule("rent", "E-房租", utc(2024, 1, 31, 1)),
        # Every week from Saturday 17 February, moved to the Monday, added without asking.
        schedule("phone", "E-電話", utc(2024, 2, 17, 4), Unit=1, Weekend=1, AutoAdd=True, End=1, EndCount=2),
        schedule("insurance", "E-保險", utc(2024, 1, 1, 4), AutoAdd=True),
        schedule("gone", "E-舊", utc(2024, 1, 1, 4), AutoAdd=True),
    ],
}
with open(ledger, "wb") as f:
    plistlib.dump(content, f)

code, out, err = run("due", ledger, "--today", "2024-03-01")
check("due exit", code == 0, (code, err))
result = json.loads(out)
due = [(d["schedule"], d["index"], d["date"]) for d in result["due"]]
check("due list", due == [("rent", 0, "2024-01-31"), ("phone", 0, "2024-02-19"), ("phone", 1, "2024-02-26"),
                          ("rent", 1, "2024-02-29")], due)
check("blocked", result["blocked"] == [{"schedule": "insurance", "problem": "帳戶已隱藏"},
                                       {"schedule": "gone", "problem": "帳戶已刪除"}], result["blocked"])
check("nothing added", result["added"] == 0, result)
with open(ledger, "rb") as f:
    check("read only without --write", plistlib.load(f) == content, "the file changed")

code, out, err = run("due", ledger, "--today", "2024-03-01", "--write")
check("write exit", code == 0, (code, err))
check("added", json.loads(out)["added"] == 2, out)
with open(ledger, "rb") as f:
    written = plistlib.load(f)
days = [(r["Note1"], r["Date"]) for r in written["MainData"]]
check("records", days == [("phone", utc(2024, 2, 19, 4)), ("phone", utc(2024, 2, 26, 4))], days)
check("foreign key kept", written["Other Program"] == "kept", written.get("Other Program"))
progress = {s["ID"]: s["Handled"] for s in written["Schedules"]}
check("progress", progress == {"rent": 0, "phone": 2, "insurance": 0, "gone": 0}, progress)

# Again: the rent still asks; the phone bill has ended after its two.
code, out, err = run("due", ledger, "--today", "2024-04-01", "--write")
result = json.loads(out)
check("again", [(d["schedule"], d["index"]) for d in result["due"]] == [("rent", 0), ("rent", 1), ("rent", 2)]
      and result["added"] == 0, out)

code, out, err = run("due", ledger, "--today", "2024-13-01")
check("bad day", code == 2 and "--today" in err, (code, err))

if failures:
    print("\n".join(failures))
    sys.exit(1)
