"""kelvaro-cli trend, run as a script would, against sums Python makes its own way."""
import datetime
import json
import os
import plistlib
import random
import subprocess
import sys
import tempfile
from collections import defaultdict

cli, resources = sys.argv[1], sys.argv[2]
sample = f"{resources}/Sample.plist"
failures = []
TAIPEI = datetime.timezone(datetime.timedelta(hours=8))  # no daylight saving


def run(*args):
    done = subprocess.run([cli, "trend", *args], capture_output=True, text=True)
    return done.returncode, done.stdout, done.stderr


def check(name, condition, detail=""):
    if not condition:
        failures.append(f"{name}: {detail}")


def key(day, by):
    if by == "month":
        return f"{day.year:04d}-{day.month:02d}"
    if by == "week":
        year, week, _ = day.isocalendar()
        return f"{year:04d}-W{week:02d}"
    return f"{day.year:04d}"


# The Sample: its November, as the statement sums all dates.
code, out, _ = run(sample, "--today", "2026-12-18")
check("sample exit", code == 0, code)
check("sample month", json.loads(out) == [{"period": "2026-11", "income": 52038, "expense": 6160, "net": 45878}], out)

# A ledger across a leap day and a new year, each record at noon in Taipei on a random day.
book = plistlib.load(open(sample, "rb"))
accounts = [a["Type"] + a["Name"] for a in book["Accounts"]]
money = [a for a in accounts if a[:2] in ("A-", "L-")]
rng = random.Random(20240229)
first = datetime.date(2023, 12, 20)
records = []
for _ in range(400):
    day = first + datetime.timedelta(days=rng.randrange(120))
    a1 = rng.choice(accounts)
    a2 = rng.choice([a for a in money if a != a1])
    when = datetime.datetime(day.year, day.month, day.day, 12, tzinfo=TAIPEI).astimezone(datetime.timezone.utc)
    records.append({"Account1": a1, "Account2": a2, "Amount": float(rng.randrange(1, 5000)), "Color": 0,
                    "Date": when.replace(tzinfo=None), "Done": False, "Note1": "", "Note2": ""})
book["MainData"] = records
today = datetime.date(2024, 3, 31)
shown = [r for r in records
         if r["Date"].replace(tzinfo=datetime.timezone.utc).astimezone(TAIPEI).date() <= today]


def local_day(record):
    return record["Date"].replace(tzinfo=datetime.timezone.utc).astimezone(TAIPEI).date()


def balance_change(record, account):
    # How a record moves an asset's balance: in as Account1, out as Account2 except for income.
    if record["Account2"][:2] not in ("A-", "L-"):
        return 0
    if record["Account1"] == account:
        return record["Amount"]
    if record["Account2"] == account:
        return record["Amount"] if record["Account1"].startswith("I-") else -record["Amount"]
    return 0


with tempfile.TemporaryDirectory() as folder:
    ledger = os.path.join(folder, "book.plist")
    with open(ledger, "wb") as f:
        plistlib.dump(book, f)
    for by in ("month", "week", "year"):
        income = defaultdict(float)
        expense = defaultdict(float)
        cash = defaultdict(float)
        for r in shown:
            k = key(local_day(r), by)
            if r["Account1"].startswith("I-"):
                income[k] += r["Amount"]
            elif r["Account1"].startswith("E-"):
                expense[k] += r["Amount"]
            cash[k] += balance_change(r, "A-現金")
        code, out, err = run(ledger, "--today", today.isoformat(), "--by", by, "--type", "A")
        check(f"{by} exit", code == 0, err)
        periods = json.loads(out) if code == 0 else []
        keys = [p["period"] for p in periods]
        check(f"{by} periods in order, none missing", keys == sorted(set(keys)) and set(income) | set(expense) <= set(keys),
              keys)
        for p in periods:
            k = p["period"]
            check(f"{by} {k} income", p["income"] == income[k], (p, income[k]))
            check(f"{by} {k} expense", p["expense"] == expense[k], (p, expense[k]))
            check(f"{by} {k} net", p["net"] == income[k] - expense[k], p)
            check(f"{by} {k} cash", p["accounts"]["A-現金"] == cash[k], (p["accounts"], cash[k]))
    code, out, _ = run(ledger, "--today", today.isoformat(), "--by", "month")
    check("leap February", "2024-02" in [p["period"] for p in json.loads(out)], out)
    check("no accounts without a type", all("accounts" not in p for p in json.loads(out)), out)

    # One expense account: its column, and the expense column narrowed to it.
    code, out, _ = run(ledger, "--today", today.isoformat(), "--by", "year", "--account", "E-餐飲")
    meals = defaultdict(float)
    for r in shown:
        if r["Account1"] == "E-餐飲":
            meals[key(local_day(r), "year")] += r["Amount"]
    for p in json.loads(out):
        check(f"meals {p['period']}", p["accounts"] == {"E-餐飲": meals[p["period"]]} and p["expense"] == meals[p["period"]],
              (p, meals))

    # The future selector: only what comes after today.
    code, out, _ = run(ledger, "--today", "2024-03-31", "--future")
    check("future", [p["period"] for p in json.loads(out)] == ["2024-04"], out)

    bad = [
        (ledger, "--by", "day"),
        (ledger, "--type", "X"),
        (ledger, "--type", "A", "--account", "E-餐飲"),
        (ledger, "--account", "E-沒有"),
        (ledger, "--today", "2024-02-30"),
        (ledger, "--scope", "-1"),
        (ledger, "--weekday", "1"),
        (f"{resources}/no-such.plist",),
        (),
    ]
    for args in bad:
        code, out, err = run(*args)
        check(f"refused {args[1:]}", code == 2 and "kelvaro-cli: " in err and not out, (code, out, err))

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("trend command: ok")
