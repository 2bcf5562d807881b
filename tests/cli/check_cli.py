"""kelvaro-cli balances and records, run as a script would, on a small ledger."""
import json
import subprocess
import sys

cli, fixtures = sys.argv[1], sys.argv[2]
ledger = f"{fixtures}/small-ledger.plist"
failures = []


def run(*args):
    done = subprocess.run([cli, *args], capture_output=True, text=True)
    return done.returncode, done.stdout, done.stderr


def check(name, condition, detail=""):
    if not condition:
        failures.append(f"{name}: {detail}")


code, out, _ = run("balances", ledger, "--today", "2026-01-10")
check("balances exit", code == 0, code)
balances = json.loads(out)
kinds = [row["kind"] for row in balances["rows"]]
check("balances rows", kinds == ["header", "account", "separator", "header", "account", "separator", "header", "account"], kinds)
cash = balances["rows"][1]
check("cash row", cash == {"kind": "account", "State": True, "Type": "A-", "Name": "現金", "Account": "A-現金",
                           "Amount": 1019.5, "Idx": 0}, cash)
check("totals", balances["totals"] == {"A": 1019.5, "L": 0, "AL": 1019.5, "I": 1000, "E": 80.5, "IE": 919.5},
      balances["totals"])
check("type budgets", balances["typeBudgets"] == {"A": "--", "L": "--", "I": "--", "E": "--"}, balances["typeBudgets"])
check("state line", balances["stateLine"] == "3 個科目", balances["stateLine"])

# Before the salary: only lunch counts.
code, out, _ = run("balances", ledger, "--today", "2026-01-05")
check("early balance", json.loads(out)["rows"][1]["Amount"] == 19.5, out)
# "今天" on 2026-01-06 holds the salary only.
code, out, _ = run("balances", ledger, "--today", "2026-01-06", "--scope", "2")
rows = {row.get("Account"): row for row in json.loads(out)["rows"]}
check("scope income", rows["I-薪資"]["Amount"] == 1000 and rows["E-餐飲"]["Amount"] == 0, out)

code, out, _ = run("records", ledger, "--account", "A-現金", "--today", "2026-01-10")
records = json.loads(out)
check("records exit", code == 0, code)
check("previous row", records["rows"][0] == {"kind": "previous", "LastLabel": "初始金額", "LastAmount": "100"},
      records["rows"][0])
first = records["rows"][1]
check("record row", first == {"kind": "record", "Idx": 0, "Done": False, "Date": "2026/01/05 12:00:00",
                              "Account": "E-餐飲", "Amount1": -80.5, "Amount2": 19.5, "Note1": "午餐\n", "Color": 0}, first)
check("running total", records["rows"][-1]["Amount2"] == 1019.5, records["rows"][-1])
check("records state line", records["stateLine"] == "2 筆記錄，總筆數 2 筆", records["stateLine"])
check("toolbar label", records["toolbarLabel"] == "2 筆", records["toolbarLabel"])
check("info", records["info"].startswith("帳本名稱: small-ledger\n科目數量: 3\n"), records["info"])

code, out, _ = run("records", ledger, "--account", "A-現金", "--today", "2026-01-10", "--search", "午餐")
search = json.loads(out)
check("search rows", [r["Idx"] for r in search["search"]] == [0], search["search"])
check("search total", search["total"] == 0, search["total"])
check("search keys", set(search["search"][0]) == {"Idx", "Date", "Account1", "Account2", "Amount", "Note1"},
      search["search"][0])

code, out, _ = run("records", ledger, "--account", "A-現金", "--today", "2026-01-05", "--future")
future = json.loads(out)
check("future rows", [r["kind"] for r in future["rows"]] == ["previous", "record"], future["rows"])
check("future note", future["rows"][0].get("LastNote") == "目前顯示在未來記錄", future["rows"][0])

for args, what in [(("records", ledger), "no account"),
                   (("records", ledger, "--account", "A-沒有"), "unknown account"),
                   (("balances", ledger, "--today", "tomorrow"), "bad date"),
                   (("balances", ledger, "--scope", "-1"), "bad scope"),
                   (("balances", ledger, "--bogus"), "unknown option"),
                   (("balances", f"{fixtures}/not-a-plist.plist"), "unreadable file"),
                   (("frobnicate", ledger), "unknown command")]:
    code, out, err = run(*args)
    check(what, code == 2 and out == "" and err.startswith("kelvaro-cli: "), (code, out, err))

# Exports, as the menu commands write them.
import atexit
import os
import plistlib
import shutil
import tempfile

work = tempfile.mkdtemp()
atexit.register(shutil.rmtree, work, True)


def read(path, mode="r"):
    with open(path, mode, **({} if "b" in mode else {"encoding": "utf-8", "newline": ""})) as f:
        return f.read()


ledger_csv = f"{work}/ledger.csv"
code, out, err = run("export", ledger, "--format", "csv", "-o", ledger_csv)
check("export exit", code == 0, (code, err))
check("ledger export", read(ledger_csv) == "2026/01/05,A-現金,Equity,100,初值,,\n"
      "2026/01/05,E-餐飲,A-現金,80.5,午餐,,\n2026/01/06,I-薪資,A-現金,1000,,,\n", read(ledger_csv))
code, out, _ = run("export", ledger, "--format", "csv", "--account", "A-現金", "-o", f"{work}/list.csv")
check("record-list export", read(f"{work}/list.csv") == "2026/01/05,E-餐飲,-81,20,午餐,\n"
      "2026/01/06,I-薪資,1000,1020,,\n", read(f"{work}/list.csv"))
code, out, _ = run("export", ledger, "--format", "transfer", "--account", "A-現金", "-o", f"{work}/t.csv")
check("record-list transfer export", read(f"{work}/t.csv") == "2026/01/05,E-餐飲,A-現金,80.5,午餐,,\n"
      "2026/01/06,I-薪資,A-現金,1000,,,\n", read(f"{work}/t.csv"))
code, out, _ = run("export", ledger, "--format", "html", "--scope", "2", "--today", "2026-01-06", "-o",
                   f"{work}/today.html")
html = read(f"{work}/today.html")
check("ledger html", html.startswith("<html>") and "<title>今天</title>" in html and "I-薪資" in html
      and "E-餐飲" not in html and html.endswith("</html>\n"), html)

# Import: the list as checked, and what an add would take; nothing is written without --write.
source = f"{work}/in.csv"
with open(source, "w", encoding="utf-8", newline="") as f:
    f.write("\ufeff日期,科目1,科目2,金額,明細,備註,發票\r\n"
            "2026/1/7,E-交通,A-現金,\"1,200\",\"捷運,公車\",,AB12345678\r\n"
            "2026-01-08,E-餐飲,I-薪資,30,,,\r\n")
before = read(ledger, "rb")
code, out, err = run("import", ledger, source)
check("import exit", code == 0, (code, err))
imported = json.loads(out)
check("import rows", imported["rows"] == [
    {"Date": "2026/01/07", "Account1": "E-交通", "Account2": "A-現金", "Amount": 1200, "Note1": "捷運,公車",
     "Note2": "", "PayNum": "AB12345678", "State": "", "Reason": "", "Selected": True},
    {"Date": "2026/01/08", "Account1": "E-餐飲", "Account2": "I-薪資", "Amount": 30, "Note1": "", "Note2": "",
     "PayNum": "", "State": "錯誤", "Reason": "科目2「I-薪資」不是資產或負債科目", "Selected": False}], imported["rows"])
check("import counts", (imported["added"], imported["notAdded"]) == (1, 1), imported)
check("import wrote nothing", read(ledger, "rb") == before)

# A ledger export imported into a new ledger gives the same export back.
fresh = f"{work}/fresh.plist"
with open(fresh, "wb") as f:
    plistlib.dump({"Accounts": [], "MainData": []}, f)
code, out, err = run("import", fresh, ledger_csv, "--write")
check("write exit", code == 0, (code, err))
code, out, _ = run("info", fresh)
check("written records", json.loads(out)["records"] == 2, out)
run("export", fresh, "--format", "csv", "-o", f"{work}/again.csv")
check("round trip", read(f"{work}/again.csv") == read(ledger_csv), read(f"{work}/again.csv"))
written = plistlib.load(open(fresh, "rb"))
check("new account", written["Accounts"][0] == {"Type": "A-", "Name": "現金", "TypeNote": "資產(A)", "State": True,
                                                "Amount": 100.0}, written["Accounts"][0])

with open(f"{work}/big5.csv", "wb") as f:
    f.write("2026/01/07,E-交通,A-現金,1,,,\n".encode("big5"))
plain = f"{work}/ledger.xml"
with open(plain, "wb") as f:
    f.write(before)
for args, what in [(("export", ledger, "-o", f"{work}/x.csv"), "no format"),
                   (("export", ledger, "--format", "pdf", "-o", f"{work}/x.csv"), "bad format"),
                   (("export", ledger, "--format", "csv"), "no output"),
                   (("export", ledger, "--format", "csv", "--account", "A-沒有", "-o", f"{work}/x.csv"),
                    "export unknown account"),
                   (("export", ledger, "--format", "csv", "-o", f"{work}/missing/x.csv"), "unwritable output"),
                   (("import", ledger), "no csv"),
                   (("import", ledger, f"{work}/big5.csv"), "not UTF-8"),
                   (("import", plain, source, "--write"), "not a ledger file name"),
                   (("import", ledger, source, "--bogus"), "import option")]:
    code, out, err = run(*args)
    check(what, code == 2 and out == "" and err.startswith("kelvaro-cli: "), (code, out, err))
check("nothing exported on failure", not os.path.exists(f"{work}/x.csv"))
check("plain file untouched", read(plain, "rb") == before)

# Delete by date: what the panel would delete, and the initial amounts after the fold.
def delete(path, *args):
    code, out, err = run("delete-by-date", path, *args)
    return code, (json.loads(out) if code == 0 else None), err


code, result, err = delete(ledger, "--choice", "0", "--date1", "2026-01-06")
check("delete exit", code == 0, (code, err))
check("delete before", result == {"deleted": 1, "kept": 1, "accounts": [
    {"Account": "A-現金", "Amount": 19.5}, {"Account": "E-餐飲", "Amount": 0}, {"Account": "I-薪資", "Amount": 0}]},
      result)
check("delete wrote nothing", read(ledger, "rb") == before)
code, result, _ = delete(ledger, "--choice", "1", "--date1", "2026-01-05")
check("delete after: nothing folded", (result["deleted"], result["accounts"][0]["Amount"]) == (1, 100), result)
code, result, _ = delete(ledger, "--choice", "3", "--date1", "2026-01-05", "--date2", "2026-01-06")
check("delete inside", (result["deleted"], result["kept"], result["accounts"][0]["Amount"]) == (2, 0, 100), result)
code, result, _ = delete(ledger, "--choice", "4", "--date1", "2026-01-06", "--date2", "2026-01-06")
check("delete outside", (result["deleted"], result["accounts"][0]["Amount"]) == (1, 19.5), result)

# --write deletes and saves as the program does, keeping the file it replaces.
books = f"{work}/books"
os.mkdir(books)
copy = f"{books}/家用.plist"
shutil.copyfile(ledger, copy)
code, result, err = delete(copy, "--choice", "0", "--date1", "2026-01-06", "--write")
check("delete write exit", code == 0, (code, err))
code, out, _ = run("info", copy)
check("delete written", json.loads(out)["records"] == 1, out)
code, out, _ = run("balances", copy, "--today", "2026-01-10")
check("balance kept", json.loads(out)["rows"][1]["Amount"] == 1019.5, out)
backups = os.listdir(f"{books}/.backups/家用")
check("backup kept", backups and all(read(f"{books}/.backups/家用/{b}", "rb") == before for b in backups), backups)

for args, what in [(("--choice", "4", "--date1", "2026-01-06", "--date2", "2026-01-05"), "reversed range"),
                   (("--choice", "3", "--date1", "2026-01-06"), "range without its end"),
                   (("--choice", "5", "--date1", "2026-01-06"), "no such choice"),
                   (("--date1", "2026-01-06"), "no choice"),
                   (("--choice", "0"), "no date"),
                   (("--choice", "0", "--date1", "6 Jan"), "bad date"),
                   (("--choice", "0", "--date1", "2026-01-06", "--bogus"), "delete option")]:
    code, out, err = run("delete-by-date", ledger, *args)
    check(what, code == 2 and out == "" and err.startswith("kelvaro-cli: "), (code, out, err))
code, out, err = run("delete-by-date", plain, "--choice", "0", "--date1", "2026-01-06", "--write")
check("delete: not a ledger file name", code == 2 and read(plain, "rb") == before, (code, err))
check("ledger untouched by refusals", read(ledger, "rb") == before)

for failure in failures:
    print(failure)
print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
sys.exit(1 if failures else 0)
