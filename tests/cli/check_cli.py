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

for failure in failures:
    print(failure)
print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
sys.exit(1 if failures else 0)
