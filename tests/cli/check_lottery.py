"""kelvaro-cli lottery, run as a script would, on files written with plistlib."""
import atexit
import datetime
import json
import os
import plistlib
import shutil
import subprocess
import sys
import tempfile

cli = sys.argv[1]
failures = []
folder = tempfile.mkdtemp()
atexit.register(shutil.rmtree, folder, True)


def path(name):
    return os.path.join(folder, name)


def dump(name, value):
    with open(path(name), "wb") as f:
        plistlib.dump(value, f)
    return path(name)


def run(*args):
    done = subprocess.run([cli, *args], capture_output=True, text=True)
    return done.returncode, done.stdout, done.stderr


def check(name, condition, detail=""):
    if not condition:
        failures.append(f"{name}: {detail}")


def record(day, number):
    # Noon in Taipei.
    r = {"Date": datetime.datetime(*day, 4, 0), "Account1": "E-餐飲", "Account2": "A-現金", "Amount": 100.0,
         "Note1": "", "Note2": "", "Done": False}
    if number is not None:
        r["PayNum"] = number
    return r


ledger = dump("ledger.plist", {"Accounts": [], "MainData": [
    record((2026, 8, 31), "12345678"),   # before the period
    record((2026, 9, 1), "AB-12345678"),  # 特別獎, typed with a prefix
    record((2026, 9, 2), "02345678"),    # 二獎 against 2-1, 六獎 against 2-2: 二獎
    record((2026, 10, 31), ""),          # no number: not listed
    record((2026, 10, 31), None),
    record((2026, 11, 1), "12345678"),   # after the period
]})
numbers = dump("numbers.plist", {"1-1": "12345678", "2-1": "92345678", "2-2": "678"})
invoices = dump("PayNum.plist", [{"Date": datetime.datetime(2026, 10, 2, 4, 0), "PayNum": "00000678"},
                                 {"Date": datetime.datetime(2026, 10, 3, 4, 0), "PayNum": ""}])

code, out, err = run("lottery", ledger, "--year", "115", "--period", "4", "--numbers", numbers, "--invoices", invoices)
check("exit", code == 0, (code, err))
result = json.loads(out) if code == 0 else {}
check("rows", result.get("rows") == [
    {"Date": "2026/09/01", "PayNum": "AB-12345678", "Prize": "特別獎", "Amount": 10000000},
    {"Date": "2026/09/02", "PayNum": "02345678", "Prize": "二獎", "Amount": 40000},
    {"Date": "2026/10/02", "PayNum": "00000678", "Prize": "六獎", "Amount": 200},
    {"Date": "2026/10/03", "PayNum": ""},
], result.get("rows"))
check("winners", result.get("winners") == 3 and result.get("total") == 10040200, result)
check("state line", result.get("stateLine") == "共 4 張發票，3 張發票中獎，總獎金 10,040,200", result.get("stateLine"))

code, out, _ = run("lottery", ledger, "--year", "115", "--period", "0", "--numbers", numbers)
check("no invoices", code == 0 and json.loads(out)["stateLine"] == "共 0 張發票，沒有發現中獎的發票", out)

with open(path("garbage.plist"), "w") as f:
    f.write("not a property list")
bad_numbers = dump("array.plist", ["12345678"])
wrong_kind = dump("integer.plist", {"1-1": 12345678})
for args, what in [(("lottery", ledger, "--period", "4", "--numbers", numbers), "no year"),
                   (("lottery", ledger, "--year", "民國", "--period", "4", "--numbers", numbers), "bad year"),
                   (("lottery", ledger, "--year", "115", "--period", "6", "--numbers", numbers), "bad period"),
                   (("lottery", ledger, "--year", "115", "--period", "4"), "no numbers"),
                   (("lottery", ledger, "--year", "115", "--period", "4", "--numbers", path("missing.plist")),
                    "missing numbers"),
                   (("lottery", ledger, "--year", "115", "--period", "4", "--numbers", bad_numbers), "array numbers"),
                   (("lottery", ledger, "--year", "115", "--period", "4", "--numbers", wrong_kind), "integer number"),
                   (("lottery", ledger, "--year", "115", "--period", "4", "--numbers", numbers, "--invoices",
                     path("garbage.plist")), "bad invoice list"),
                   (("lottery", path("garbage.plist"), "--year", "115", "--period", "4", "--numbers", numbers),
                    "bad ledger"),
                   (("lottery", ledger, "--year", "115", "--period", "4", "--numbers", numbers, "--bogus"),
                    "unknown option")]:
    code, out, err = run(*args)
    check(what, code == 2 and out == "" and err.startswith("kelvaro-cli: "), (code, out, err))

if failures:
    print("\n".join(failures))
    sys.exit(1)
