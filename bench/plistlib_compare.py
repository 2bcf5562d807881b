"""Sets our ledger load and save beside Python's plistlib on the same 100,000-record file.

Each measurement runs in a process of its own and reports its wall time and peak
resident memory. Usage: plistlib_compare.py BUILD_BENCH_DIR [RECORDS]
"""
import json
import os
import subprocess
import sys
import tempfile

PYTHON_LOAD = """
import plistlib, resource, sys, time, json
t = time.perf_counter()
with open(sys.argv[1], "rb") as f:
    value = plistlib.load(f)
s = time.perf_counter() - t
print(json.dumps({"seconds": s, "peak_kb": resource.getrusage(resource.RUSAGE_SELF).ru_maxrss}))
"""
PYTHON_SAVE = """
import plistlib, resource, sys, time, json
with open(sys.argv[1], "rb") as f:
    value = plistlib.load(f)
t = time.perf_counter()
with open(sys.argv[2], "wb") as f:
    plistlib.dump(value, f)
s = time.perf_counter() - t
print(json.dumps({"seconds": s, "peak_kb": resource.getrusage(resource.RUSAGE_SELF).ru_maxrss}))
"""


def run(cmd):
    return json.loads(subprocess.run(cmd, check=True, capture_output=True, text=True).stdout)


def best(cmd, times=3):
    runs = [run(cmd) for _ in range(times)]
    return min(r["seconds"] for r in runs), min(r["peak_kb"] for r in runs)


def main():
    bench_dir = sys.argv[1]
    records = int(sys.argv[2]) if len(sys.argv) > 2 else 100000
    io = os.path.join(bench_dir, "kelvaro_ledger_io")
    with tempfile.TemporaryDirectory() as tmp:
        ledger = os.path.join(tmp, "ledger.plist")
        out = os.path.join(tmp, "out.plist")
        subprocess.run([io, "generate", str(records), ledger], check=True)
        size_mb = os.path.getsize(ledger) / 1e6
        rows = [
            ("load", best([io, "load", ledger]), best([sys.executable, "-c", PYTHON_LOAD, ledger])),
            ("save", best([io, "save", ledger, out]), best([sys.executable, "-c", PYTHON_SAVE, ledger, out])),
        ]
    print(f"{records} records, {size_mb:.1f} MB")
    print(f"{'':6}{'ours s':>9}{'plistlib s':>12}{'ratio':>8}{'ours MB':>10}{'plistlib MB':>13}")
    for name, (ours_s, ours_kb), (py_s, py_kb) in rows:
        print(f"{name:6}{ours_s:9.3f}{py_s:12.3f}{ours_s / py_s:8.2f}{ours_kb / 1024:10.0f}{py_kb / 1024:13.0f}")


if __name__ == "__main__":
    main()
