# The front door: `make` builds build/qelm, `make test` builds and runs every
# test (installing what it needs first), `make install` installs the program,
# `make bench` measures its speed against OpenSSL's Blowfish, `make fuzz` runs
# each fuzzer for FUZZ_SECONDS.

PREFIX ?= /usr/local
BUILD := build
SANITIZE_BUILD := build-sanitize
BENCH_BUILD := build-bench
FUZZ_BUILD := build-fuzz
CMAKE_FLAGS := -DQELM_WERROR=ON
# Each tree's results stay in test-results.xml, where the CI looks for skips.
CTEST := ctest --output-on-failure -j2 --output-junit test-results.xml
FUZZ_PACKAGES := clang-14 libclang-rt-14-dev
FUZZ_CMAKE := cmake -S . -B $(FUZZ_BUILD) $(CMAKE_FLAGS) -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQELM_TESTS=OFF -DQELM_FUZZ=ON -DQELM_SANITIZE=address,undefined
FUZZ_SECONDS ?= 60

.PHONY: all test install clean bench fuzz

all:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release -DQELM_TESTS=OFF >/dev/null
	cmake --build $(BUILD) --target qelm -j2

test:
	./scripts/ensure-packages cmake g++ make libgtest-dev $(FUZZ_PACKAGES)
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release -DQELM_TESTS=ON >/dev/null
	cmake --build $(BUILD) -j2
	cd $(BUILD) && $(CTEST)
	@echo "Again under AddressSanitizer and UndefinedBehaviorSanitizer:"
	cmake -S . -B $(SANITIZE_BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DQELM_TESTS=ON -DQELM_SANITIZE=address,undefined >/dev/null
	cmake --build $(SANITIZE_BUILD) -j2
	cd $(SANITIZE_BUILD) && $(CTEST)
	@echo "Each fuzzer briefly, from its seed corpus:"
	$(FUZZ_CMAKE) -DQELM_FUZZ_SECONDS=5 >/dev/null
	cmake --build $(FUZZ_BUILD) -j2 --target fuzzers
	cd $(FUZZ_BUILD) && $(CTEST)

# Each fuzzer's report ends with the runs it made; what they find beyond the
# seed corpus stays in $(FUZZ_BUILD)/fuzz/corpus/ for the next time.
fuzz:
	./scripts/ensure-packages cmake make $(FUZZ_PACKAGES)
	$(FUZZ_CMAKE) -DQELM_FUZZ_SECONDS=$(FUZZ_SECONDS) >/dev/null
	cmake --build $(FUZZ_BUILD) -j2 --target fuzzers
	cd $(FUZZ_BUILD) && ctest --verbose -j2

# The cipher against OpenSSL in one benchmark binary, then whole runs of the
# program against `openssl enc`; each prints its ratios.
bench:
	./scripts/ensure-packages cmake g++ make libbenchmark-dev libssl-dev openssl hyperfine time
	cmake -S . -B $(BENCH_BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release -DQELM_TESTS=OFF \
	  -DQELM_BENCH=ON >/dev/null
	cmake --build $(BENCH_BUILD) -j2
	$(BENCH_BUILD)/bench/qelm_cipher_bench
	./bench/whole_program.sh $(BENCH_BUILD)/qelm

install: all
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD)
