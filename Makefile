# The front door: `make` builds build/qelm, `make windows` build-win/qelm.exe,
# `make test` builds and runs every test of both (each target installing the
# Debian packages it needs first), `make install` installs the program with its
# manual (`make uninstall` removes them again), `make package` builds a Debian
# package, `make bench` measures the speed against OpenSSL's Blowfish, `make
# fuzz` runs each fuzzer for FUZZ_SECONDS. Only `make test` turns warnings
# into errors, so that a newer compiler's new warning does not break a user's
# build.

PREFIX ?= /usr/local
BUILD := build
SANITIZE_BUILD := build-sanitize
BENCH_BUILD := build-bench
FUZZ_BUILD := build-fuzz
WINDOWS_BUILD := build-win
WINE := /usr/lib/wine/wine64
CMAKE_FLAGS := -DQELM_WERROR=ON
# Each run's results stay in the tree's test-results*.xml, where the CI looks
# for skips.
CTEST := ctest --output-on-failure -j2 --output-junit
FUZZ_PACKAGES := clang-14 libclang-rt-14-dev
FUZZ_CMAKE := cmake -S . -B $(FUZZ_BUILD) $(CMAKE_FLAGS) -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQELM_TESTS=OFF -DQELM_FUZZ=ON -DQELM_SANITIZE=address,undefined
FUZZ_SECONDS ?= 60

.PHONY: all windows test test-windows install uninstall package clean bench fuzz

all:
	./scripts/ensure-packages cmake g++ make libsimde-dev
	cmake -S . -B $(BUILD) -DQELM_WERROR=OFF -DCMAKE_BUILD_TYPE=Release -DQELM_TESTS=OFF >/dev/null
	cmake --build $(BUILD) --target qelm compressed_documents -j2

# The Windows program, cross-built with MinGW-w64 and linked statically.
windows:
	./scripts/ensure-packages cmake make g++-mingw-w64-x86-64-posix
	cmake -S . -B $(WINDOWS_BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release -DQELM_TESTS=OFF \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake >/dev/null
	cmake --build $(WINDOWS_BUILD) --target qelm -j2

test:
	./scripts/ensure-packages cmake g++ make libsimde-dev libgtest-dev man-db lintian \
	  $(FUZZ_PACKAGES)
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release -DQELM_TESTS=ON >/dev/null
	cmake --build $(BUILD) -j2
	cd $(BUILD) && $(CTEST) test-results.xml -LE windows
	@echo "Again with the portable cipher kernels:"
	cd $(BUILD) && QELM_KERNELS=portable $(CTEST) test-results-portable.xml -LE windows
	@echo "Again under AddressSanitizer and UndefinedBehaviorSanitizer:"
	cmake -S . -B $(SANITIZE_BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DQELM_TESTS=ON -DQELM_SANITIZE=address,undefined >/dev/null
	cmake --build $(SANITIZE_BUILD) -j2
	cd $(SANITIZE_BUILD) && $(CTEST) test-results.xml
	@echo "Each fuzzer briefly, from its seed corpus:"
	$(FUZZ_CMAKE) -DQELM_FUZZ_SECONDS=5 >/dev/null
	cmake --build $(FUZZ_BUILD) -j2 --target fuzzers
	cd $(FUZZ_BUILD) && $(CTEST) test-results.xml
	$(MAKE) test-windows

# Each fuzzer's report ends with the runs it made; what they find beyond the
# seed corpus stays in $(FUZZ_BUILD)/fuzz/corpus/ for the next time.
fuzz:
	./scripts/ensure-packages cmake make libsimde-dev $(FUZZ_PACKAGES)
	$(FUZZ_CMAKE) -DQELM_FUZZ_SECONDS=$(FUZZ_SECONDS) >/dev/null
	cmake --build $(FUZZ_BUILD) -j2 --target fuzzers
	cd $(FUZZ_BUILD) && ctest --verbose -j2

# The Windows program's unit tests, cross-built, and its end-to-end tests, all
# under Wine; the end-to-end harness is a Linux program of the $(BUILD) tree.
test-windows:
	./scripts/ensure-packages cmake g++ make libgtest-dev googletest \
	  g++-mingw-w64-x86-64-posix wine64
	cmake -S . -B $(WINDOWS_BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release -DQELM_TESTS=ON \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DCMAKE_CROSSCOMPILING_EMULATOR=$(CURDIR)/scripts/wine-run >/dev/null
	cmake --build $(WINDOWS_BUILD) -j2
	@# One prefix for every Wine run; Wine's helpers write to the log, not a pipe.
	test -f $(WINDOWS_BUILD)/wine-prefix/system.reg || \
	  WINEPREFIX=$(CURDIR)/$(WINDOWS_BUILD)/wine-prefix WINEDEBUG=-all \
	  $(WINE) wineboot -i >$(WINDOWS_BUILD)/wine-session.log 2>&1 </dev/null
	cd $(WINDOWS_BUILD) && $(CTEST) test-results.xml
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release -DQELM_TESTS=ON \
	  -DQELM_WINDOWS_PROGRAM=$(CURDIR)/$(WINDOWS_BUILD)/qelm.exe >/dev/null
	cmake --build $(BUILD) --target qelm_windows_tests -j2
	cd $(BUILD) && ctest --output-on-failure -L windows --output-junit test-results-windows.xml

# The cipher against OpenSSL in one benchmark binary, then whole runs of the
# program against `openssl enc`; each prints its ratios.
bench:
	./scripts/ensure-packages cmake g++ make libsimde-dev libbenchmark-dev libssl-dev openssl \
	  hyperfine time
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
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) $(WINDOWS_BUILD)
