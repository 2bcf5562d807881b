"""kelvaro-cli's command line as Debian's tools have theirs: help and version on standard
output with status 0; a wrong command line one line on standard error saying what is wrong,
then where the help is, with status 2; a ledger named by path or by its name in the ledger
folder; the import command's options checked before anything is read.

Usage: check_conventions.py KELVARO_CLI FIXTURES
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

cli, fixtures = sys.argv[1], sys.argv[2]
failures = []
work = tempfile.mkdtemp()
env = dict(os.environ, HOME=work, XDG_DATA_HOME=f"{work}/data", XDG_CONFIG_HOME=f"{work}/config")
folder = f"{work}/data/Kelvaro"
os.makedirs(f"{folder}/家", exist_ok=True)
shutil.copy(f"{fixtures}/small-ledger.plist", f"{folder}/我家帳本.plist")
shutil.copy(f"{fixtures}/small-ledger.plist", f"{folder}/家/舊帳.plist")
ledger = f"{fixtures}/small-ledger.plist"
hint = "請執行 kelvaro-cli --help\n"


def run(*args):
    done = subprocess.run([cli, *args], capture_output=True, text=True, env=env, cwd=work)
    return done.returncode, done.stdout, done.stderr


def check(name, condition, detail=""):
    if not condition:
        failures.append(f"{name}: {detail}")


def write(name, text, encoding="utf-8"):
    path = f"{work}/{name}"
    with open(path, "w", encoding=encoding, newline="") as f:
        f.write(text)
    return path


# Help and version: standard output, status 0, nothing on standard error.
for args, starts, contains in [
        (["--help"], "用法：kelvaro-cli 命令", "  import "),
        (["-h"], "用法：kelvaro-cli 命令", "  delete-by-date "),
        (["help"], "用法：kelvaro-cli 命令", "  chart "),
        (["help", "import"], "用法：kelvaro-cli import LEDGER FILE", "--date-format FORMAT"),
        (["import", "--help"], "用法：kelvaro-cli import LEDGER FILE", "--map MAP"),
        (["balances", "-h"], "用法：kelvaro-cli balances LEDGER", "--today YYYY-MM-DD"),
        (["help", "info"], "用法：kelvaro-cli info LEDGER", "-h, --help"),
        (["--version"], "kelvaro-cli ", ""),
        (["import", "--version"], "kelvaro-cli ", "")]:
    code, out, err = run(*args)
    check(" ".join(args), code == 0 and out.startswith(starts) and contains in out and err == "", (code, out, err))
code, out, _ = run("--version")
check("version line", len(out.splitlines()) == 1 and out.split()[1][0].isdigit(), out)

# Wrong command lines: one line saying what, then the hint; nothing on standard output.
rules_bad = write("bad-rules.csv", "全聯,E-食費\n沒有逗號\n")
rules_good = write("rules.csv", "\ufeff# 商店\r\n全聯,E-食費\r\n\r\n台電,E-水電\r\n")
for args, what in [
        ([], "no command given"),
        (["frobnicate", ledger], 'unknown command "frobnicate"'),
        (["--frobnicate"], 'unknown option "--frobnicate"; the command comes first'),
        (["help", "frobnicate"], 'unknown command "frobnicate"'),
        (["help", "info", "balances"], "help takes one command"),
        (["balances"], "balances needs LEDGER"),
        (["balances", ledger, "extra"], 'balances: unexpected argument "extra"'),
        (["balances", ledger, "--bogus"], "balances: Unknown option 'bogus'."),
        (["balances", ledger, "--today"], "balances: Missing value after '--today'."),
        (["balances", ledger, "--today", "tomorrow"], "--today needs a date written YYYY-MM-DD"),
        (["info", ledger, "--today", "2026-01-01"], "info: Unknown option 'today'."),
        (["export", ledger, "--format", "spreadsheet", "--account", "A-現金", "-o", f"{work}/x.csv"],
         "the spreadsheet export writes the ledger: leave out --account"),
        (["import", ledger], "import needs LEDGER FILE"),
        (["import", ledger, "in.csv", "--account", "E-餐飲"],
         "--account needs an asset or liability account, such as A-銀行存款"),
        (["import", ledger, "in.csv", "--account", "A-"],
         "--account needs an asset or liability account, such as A-銀行存款"),
        (["import", ledger, "in.csv", "--encoding", "latin1"], "--encoding needs utf-8 or big5"),
        (["import", ledger, "in.csv", "--map", "amount=3"], "--map: date=COLUMN is needed"),
        (["import", ledger, "in.csv", "--map", "date=1"],
         "--map: amount=COLUMN, or both withdrawal=COLUMN and deposit=COLUMN, are needed"),
        (["import", ledger, "in.csv", "--map", "date=1,withdrawal=3"],
         "--map: amount=COLUMN, or both withdrawal=COLUMN and deposit=COLUMN, are needed"),
        (["import", ledger, "in.csv", "--map", "date=1,amount=3,deposit=4"],
         "--map: give amount, or withdrawal and deposit, not both"),
        (["import", ledger, "in.csv", "--map", "date=1,amount=1"], "--map: column 1 is given to two fields"),
        (["import", ledger, "in.csv", "--map", "date=1,date=2,amount=3"], "--map: date is given twice"),
        (["import", ledger, "in.csv", "--map", "date=0,amount=3"], "--map: the column of date is no number from 1"),
        (["import", ledger, "in.csv", "--map", "date=1,total=3"],
         '--map: unknown field "total" (date, amount, withdrawal, deposit, note, remark, invoice)'),
        (["import", ledger, "in.csv", "--map", "date"], '--map: "date" is no FIELD=COLUMN'),
        (["import", ledger, "in.csv", "--skip", "-1"],
         "--skip needs the number of lines before the records: 0 or more"),
        (["import", ledger, "in.csv", "--date-format", "dd.MM"],
         "--date-format needs roc or a format with y, M and d, such as yyyy/MM/dd"),
        (["import", ledger, "in.csv", "--rules", f"{work}/none.csv"],
         f"cannot read the rules {work}/none.csv: No such file or directory"),
        (["import", ledger, "in.csv", "--rules", rules_bad], f"the rules {rules_bad}: line 2 is no TEXT,FULLNAME"),
        (["import", ledger, "in.csv", "--default", "雜支"], "--default needs a full account name, such as E-雜支"),
        (["import", ledger, "bank.ofx", "--map", "date=1,amount=2"],
         "--map, --skip, --date-format and --encoding are for CSV files only")]:
    code, out, err = run(*args)
    check(f"error {args}", code == 2 and out == "" and err == f"kelvaro-cli: {what}\n{hint}", (code, out, err))

# Failures of the work itself: status 2 and one line, without the hint.
for args, what in [
        (["info", f"{work}/missing.plist"], f"cannot read {work}/missing.plist: there is no such file, "
                                            f"nor a ledger of that name in {folder}"),
        (["info", "沒有這本"], f"cannot read 沒有這本: there is no such file, nor a ledger of that name in {folder}"),
        (["info", f"{fixtures}/not-a-plist.plist"], None)]:
    code, out, err = run(*args)
    check(f"failure {args}", code == 2 and out == "" and err.startswith("kelvaro-cli: cannot read ")
          and len(err.splitlines()) == 1 and (what is None or err == f"kelvaro-cli: {what}\n"), (code, out, err))

# A ledger by its name in the ledger folder, with or without ".plist", in a sub-folder too,
# and the folder the preferences choose.
expected = '{"records": 2, "accounts": 3, "scopes": 1}\n'
for name in ["我家帳本", "我家帳本.plist", "家/舊帳"]:
    code, out, err = run("info", name)
    check(f"by name {name}", (code, out) == (0, expected), (code, out, err))
os.makedirs(f"{work}/config/Kelvaro", exist_ok=True)
os.makedirs(f"{work}/Dropbox/Kelvaro", exist_ok=True)
shutil.copy(f"{fixtures}/small-ledger.plist", f"{work}/Dropbox/Kelvaro/同步帳本.plist")
with open(f"{work}/config/Kelvaro/Kelvaro.conf", "w") as f:
    f.write(f"[General]\nPref%20Dropbox={work}/Dropbox\n")
code, out, err = run("info", "同步帳本")
check("by name in the chosen folder", (code, out) == (0, expected), (code, out, err))
code, out, err = run("info", "我家帳本")
check("the default folder is not the chosen one", code == 2 and f"{work}/Dropbox/Kelvaro" in err, (code, out, err))
os.remove(f"{work}/config/Kelvaro/Kelvaro.conf")

# Import: a good rules file passes its checks; the readers of bank files answer for
# themselves; the program's own layout reads as before, also into a ledger named by name.
source = write("in.csv", "2026/1/7,E-交通,A-現金,120,捷運,,\n")
code, out, err = run("import", "我家帳本", source, "--write")
check("import by name", code == 0 and json.loads(out)["added"] == 1, (code, out, err))
code, out, _ = run("info", "我家帳本")
check("written by name", json.loads(out)["records"] == 3, out)
# A bank's CSV as the import assistant reads it, with the columns, rules and accounts the
# options give; a QIF file and an OFX statement by their readers, the statement's rows
# repeats once it is in the ledger; a broken statement says so.
bank = write("bank.csv", "交易日期,摘要,支出,存入,餘額\n2026/01/05,全聯,\"1,200\",,\"8,800\"\n"
             "2026/01/06,薪水,,\"30,000\",\"38,800\"\n2026/01/07,(合計),,,\n")
code, out, err = run("import", ledger, bank, "--account", "A-銀行存款", "--map", "date=1,note=2,withdrawal=3,deposit=4",
                     "--skip", "1", "--rules", rules_good, "--default", "I-其他收入")
result = json.loads(out) if code == 0 else {}
check("bank CSV", code == 0 and [(r["Account1"], r["Amount"], r["State"]) for r in result["rows"]][:2]
      == [("E-食費", 1200, ""), ("I-其他收入", 30000, "")] and result["rows"][2]["State"] == "錯誤"
      and result["rows"][2]["Reason"] != "" and (result["added"], result["notAdded"]) == (2, 1), (code, out, err))
code, out, err = run("import", ledger, bank)
check("bank CSV without its account", code == 2 and "--account" in err and not out, (code, out, err))
code, out, err = run("import", ledger, os.path.join(fixtures, "household.qif"))
check("QIF", code == 0 and json.loads(out)["added"] > 0, (code, out, err))
statement = os.path.join(work, "家計.plist")
shutil.copy(ledger, statement)
code, out, err = run("import", statement, os.path.join(fixtures, "bank-statement.ofx"), "--write")
first = json.loads(out) if code == 0 else {}
code, out, err = run("import", statement, os.path.join(fixtures, "bank-statement.ofx"))
again = json.loads(out) if code == 0 else {}
check("OFX twice", first.get("added", 0) > 0 and again.get("duplicates") == len(again.get("rows", [])) > 0
      and again.get("added") == 0, (first, again, err))
# A file handed over through a pipe (as `<(…)` does) is read once, in either layout.
def run_piped(text, *args):
    read_end, write_end = os.pipe()
    os.write(write_end, text.encode())
    os.close(write_end)
    done = subprocess.run([cli, "import", ledger, f"/dev/fd/{read_end}", *args], capture_output=True, text=True,
                          env=env, cwd=work, pass_fds=(read_end,))
    os.close(read_end)
    return done.returncode, done.stdout, done.stderr


code, out, err = run_piped("2026/1/7,E-交通,A-現金,120,捷運,,\n2026/1/8,E-交通,A-現金,60,公車,,\n")
check("own layout through a pipe", code == 0 and json.loads(out)["added"] == 2, (code, out, err))
code, out, err = run_piped(open(bank, encoding="utf-8").read(), "--account", "A-銀行存款", "--default", "I-其他收入")
check("bank CSV through a pipe", code == 0 and json.loads(out)["added"] == 2, (code, out, err))
code, out, err = run("import", ledger, write("bank.QFX", "OFXHEADER:100\n"))
check("broken statement", code == 2 and out == "" and err.startswith("kelvaro-cli: cannot import ")
      and not err.endswith(hint), (code, out, err))

shutil.rmtree(work, True)
print("\n".join(failures) if failures else "all passed")
sys.exit(1 if failures else 0)
