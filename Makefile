# The two commands of the project: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)

# Where `make install` puts the program; DESTDIR, when set, is put in front (for packaging).
PREFIX ?= /usr/local

FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60

.PHONY: all deps configure build run test bench install package fuzz clean

all: build

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only the program and the libraries it links: the tests and benchmarks wait for `make test`
# and `make bench`.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target kelvaro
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

# A fuzzer (FUZZER=plist, the property-list reader and ledger codec, by default; qif; ofx;
# bank_csv, the import assistant's reader of bank files; einvoice, the reader of e-invoice QR texts),
# in a clang build of its own with sanitizers, for FUZZ_SECONDS on a working copy of
# fuzz/corpus/$(FUZZER) (new inputs stay in $(FUZZ_BUILD)/corpus/$(FUZZER)). An input that
# fails a check lands in $(FUZZ_BUILD)/findings: fix the fault, then add the input to
# fuzz/corpus/$(FUZZER) so that make test keeps it fixed.
FUZZER ?= plist
fuzz:
	bash scripts/install-deps.sh fuzz
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKELVARO_FUZZ=ON -DBUILD_TESTING=OFF -DKELVARO_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZER)_fuzzer
	mkdir -p $(FUZZ_BUILD)/corpus/$(FUZZER) $(FUZZ_BUILD)/findings
	cp fuzz/corpus/$(FUZZER)/* $(FUZZ_BUILD)/corpus/$(FUZZER)/
	TZ=Asia/Taipei LSAN_OPTIONS=suppressions=fuzz/lsan.supp:print_suppressions=0 $(FUZZ_BUILD)/fuzz/$(FUZZER)_fuzzer -max_total_time=$(FUZZ_SECONDS) -timeout=10 \
	  -dict=fuzz/$(FUZZER).dict -artifact_prefix=$(FUZZ_BUILD)/findings/ $(FUZZ_BUILD)/corpus/$(FUZZER)

clean:
	rm -rf $(BUILD)
