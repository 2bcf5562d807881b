# The two commands of the project: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)

# Where `make install` puts the program; DESTDIR, when set, is put in front (for packaging).
PREFIX ?= /usr/local

FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60

.PHONY: all deps configure build run test bench install package fuzz fuzz-bank-csv clean

all: build

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/src/kelvaro

test: build
	bash scripts/run-tests.sh $(BUILD)

bench: build
	bash scripts/run-bench.sh $(BUILD)

# The program, its desktop entry, icons and metainfo under PREFIX (as root for /usr/local).
install: build
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package of it in $(BUILD), installing under /usr.
package: build
	cd $(BUILD) && cpack -G DEB

# The property-list fuzzer, in a clang build of its own with sanitizers, for FUZZ_SECONDS on
# a working copy of fuzz/corpus/plist (new inputs stay in $(FUZZ_BUILD)/corpus). An input
# that fails a check lands in $(FUZZ_BUILD)/findings: fix the fault, then add the input to
# fuzz/corpus/plist so that make test keeps it fixed.
fuzz:
	bash scripts/install-deps.sh fuzz
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKELVARO_FUZZ=ON -DBUILD_TESTING=OFF -DKELVARO_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target plist_fuzzer
	mkdir -p $(FUZZ_BUILD)/corpus $(FUZZ_BUILD)/findings
	cp fuzz/corpus/plist/* $(FUZZ_BUILD)/corpus/
	TZ=Asia/Taipei $(FUZZ_BUILD)/fuzz/plist_fuzzer -max_total_time=$(FUZZ_SECONDS) -timeout=10 \
	  -dict=fuzz/plist.dict -artifact_prefix=$(FUZZ_BUILD)/findings/ $(FUZZ_BUILD)/corpus

# The bank-file reader of the import assistant, the same way, on fuzz/corpus/bank_csv.
fuzz-bank-csv:
	bash scripts/install-deps.sh fuzz
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKELVARO_FUZZ=ON -DBUILD_TESTING=OFF -DKELVARO_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target bank_csv_fuzzer
	mkdir -p $(FUZZ_BUILD)/corpus-bank-csv $(FUZZ_BUILD)/findings
	cp fuzz/corpus/bank_csv/* $(FUZZ_BUILD)/corpus-bank-csv/
	TZ=Asia/Taipei $(FUZZ_BUILD)/fuzz/bank_csv_fuzzer -max_total_time=$(FUZZ_SECONDS) -timeout=10 \
	  -artifact_prefix=$(FUZZ_BUILD)/findings/ $(FUZZ_BUILD)/corpus-bank-csv

clean:
	rm -rf $(BUILD)
