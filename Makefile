# The front door: `make` builds build/qelm, `make test` builds and runs every
# test (installing what it needs first), `make install` installs the program,
# `make bench` measures its speed against OpenSSL's Blowfish.

PREFIX ?= /usr/local
BUILD := build
SANITIZE_BUILD := build-sanitize
BENCH_BUILD := build-bench
CMAKE_FLAGS := -DQELM_WERROR=ON

.PHONY: all test install clean bench

all:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release -DQELM_TESTS=OFF >/dev/null
	cmake --build $(BUILD) --target qelm -j2

test:
	./scripts/ensure-packages cmake g++ make libgtest-dev
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release -DQELM_TESTS=ON >/dev/null
	cmake --build $(BUILD) -j2
	cd $(BUILD) && ctest --output-on-failure -j2
	@echo "Again under AddressSanitizer and UndefinedBehaviorSanitizer:"
	cmake -S . -B $(SANITIZE_BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DQELM_TESTS=ON -DQELM_SANITIZE=address,undefined >/dev/null
	cmake --build $(SANITIZE_BUILD) -j2
	cd $(SANITIZE_BUILD) && ctest --output-on-failure -j2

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
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(BENCH_BUILD)
