"""Opening a large ledger, timed and weighed from outside: `kelvaro-cli info` on the file,
and the program itself started offscreen with the ledger as the last one open.

The program counts as started once it has used no processor time for half a second (the
window is then shown and idle); its peak resident memory is read from /proc at that moment.
Each run is a process of its own, with a home and data folder of its own; the median of
five runs is reported.

Usage: start_memory.py BUILD_DIR [RECORDS]
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

RUNS = 5


def cli_info(cli, ledger):
    start = time.perf_counter()
    process = subprocess.Popen([cli, "info", ledger], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(process.pid, 0)
    seconds = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"kelvaro-cli failed: {process.stderr.read().decode()}")
    return seconds, usage.ru_maxrss


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def peak_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def program_start(program, ledger):
    home = tempfile.mkdtemp(prefix="kelvaro-start-")
    try:
        data, config = os.path.join(home, "data"), os.path.join(home, "config")
        os.makedirs(os.path.join(data, "Kelvaro"))
        os.makedirs(os.path.join(config, "Kelvaro"))
        shutil.copy(ledger, os.path.join(data, "Kelvaro", "Bench.plist"))
        with open(os.path.join(config, "Kelvaro", "Kelvaro.conf"), "w") as f:
            f.write("[General]\nLastDataBase=Bench\n")
        env = dict(os.environ, HOME=home, XDG_DATA_HOME=data, XDG_CONFIG_HOME=config, XDG_RUNTIME_DIR=home,
                   QT_QPA_PLATFORM="offscreen", TZ="Asia/Taipei")
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        start = time.monotonic()
        process = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            ticks, changed = -1, start
            while True:
                time.sleep(0.005)
                now = time.monotonic()
                current = cpu_ticks(process.pid)
                if current != ticks:
                    ticks, changed = current, now
                elif now - changed > 0.5:
                    return changed - start, peak_kb(process.pid)
        finally:
            process.kill()
            process.wait()
    finally:
        shutil.rmtree(home)


def main():
    build = sys.argv[1]
    records = int(sys.argv[2]) if len(sys.argv) > 2 else 1000000
    with tempfile.TemporaryDirectory() as tmp:
        ledger = os.path.join(tmp, "ledger.plist")
        subprocess.run([os.path.join(build, "bench", "kelvaro_ledger_io"), "generate", str(records), ledger], check=True)
        size_mb = os.path.getsize(ledger) / 1e6
        info = [cli_info(os.path.join(build, "src", "kelvaro-cli"), ledger) for _ in range(RUNS)]
        start = [program_start(os.path.join(build, "src", "kelvaro"), ledger) for _ in range(RUNS)]
    print(f"{records} records, {size_mb:.1f} MB")
    print(f"{'':16}{'s':>8}{'peak MB':>10}{'peak/file':>11}")
    for name, runs in (("kelvaro-cli info", info), ("program start", start)):
        seconds = statistics.median(r[0] for r in runs)
        peak = statistics.median(r[1] for r in runs) * 1024 / 1e6
        print(f"{name:16}{seconds:8.3f}{peak:10.0f}{peak / size_mb:11.2f}")


if __name__ == "__main__":
    main()
