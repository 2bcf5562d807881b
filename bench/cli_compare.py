"""Opens a 100,000-record book and prints its balances: `kelvaro-cli balances` on the
ledger file against `ledger -f FILE bal --flat` (Debian's ledger-cli) on the same book
written as a journal. Each run is a process of its own; the best wall time and the smallest peak
resident memory of three runs are reported.

Usage: cli_compare.py BUILD_DIR [RECORDS]
"""
import os
import subprocess
import sys
import tempfile
import time


def measure(cmd):
    start = time.perf_counter()
    process = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(process.pid, 0)
    seconds = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{cmd[0]} failed: {process.stderr.read().decode()}")
    return seconds, usage.ru_maxrss


def best(cmd, times=3):
    runs = [measure(cmd) for _ in range(times)]
    return min(r[0] for r in runs), min(r[1] for r in runs)


def main():
    build = sys.argv[1]
    records = int(sys.argv[2]) if len(sys.argv) > 2 else 100000
    io = os.path.join(build, "bench", "kelvaro_ledger_io")
    cli = os.path.join(build, "src", "kelvaro-cli")
    with tempfile.TemporaryDirectory() as tmp:
        book = os.path.join(tmp, "book.plist")
        journal = os.path.join(tmp, "book.journal")
        subprocess.run([io, "generate", str(records), book], check=True)
        subprocess.run([io, "journal", str(records), journal], check=True)
        ours = best([cli, "balances", book, "--today", "2026-12-18"])
        theirs = best(["ledger", "-f", journal, "bal", "--flat"])
    print(f"{records} records: kelvaro-cli balances against ledger bal --flat")
    print(f"{'':14}{'seconds':>9}{'peak MB':>9}")
    print(f"{'kelvaro-cli':14}{ours[0]:9.3f}{ours[1] / 1024:9.0f}")
    print(f"{'ledger':14}{theirs[0]:9.3f}{theirs[1] / 1024:9.0f}")
    print(f"ratio: time {ours[0] / theirs[0]:.2f}, memory {ours[1] / theirs[1]:.2f}")


if __name__ == "__main__":
    main()
