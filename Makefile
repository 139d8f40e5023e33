# The front door: `make` builds build/qelm, `make test` builds and runs every
# test (each installing the Debian packages it needs first), `make install`
# installs the program with its manual (`make uninstall` removes them again),
# `make package` builds a Debian package, `make bench` measures the speed
# against OpenSSL's Blowfish. Only `make test` turns warnings into errors, so
# that a newer compiler's new warning does not break a user's build.

PREFIX ?= /usr/local
BUILD := build
SANITIZE_BUILD := build-sanitize
BENCH_BUILD := build-bench
CMAKE_FLAGS := -DQELM_WERROR=ON

.PHONY: all test install uninstall package clean bench

all:
	./scripts/ensure-packages cmake g++ make
	cmake -S . -B $(BUILD) -DQELM_WERROR=OFF -DCMAKE_BUILD_TYPE=Release -DQELM_TESTS=OFF >/dev/null
	cmake --build $(BUILD) --target qelm compressed_documents -j2

test:
	./scripts/ensure-packages cmake g++ make libgtest-dev man-db lintian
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

# Under $(DESTDIR)$(PREFIX); uninstall removes what the last install listed in
# $(BUILD)/installed_files.txt.
install: all
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --component qelm --prefix $(PREFIX) --strip

uninstall:
	cmake --build $(BUILD) --target uninstall

package: all
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(BENCH_BUILD)
