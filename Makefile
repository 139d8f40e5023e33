# The front door: `make` builds build/qelm, `make windows` build-win/qelm.exe
# (`make package-windows` zips it for Windows users), `make cross`
# build-<processor>/qelm for each of CROSS_TARGETS (`make package-cross`
# their Debian packages), `make test` builds
# and runs every test of them all (each target installing the Debian
# packages it needs first), `make install` installs the program with its
# manual (`make uninstall` removes them again), `make package` builds a Debian
# package, `make bench` measures the speed against OpenSSL's Blowfish, `make
# fuzz` runs each fuzzer for FUZZ_SECONDS, `make release` puts every package
# with their SHA256SUMS in dist/. Only `make test` turns warnings into errors,
# so that a newer compiler's new warning does not break a user's build.

PREFIX ?= /usr/local
# Without make's "Entering directory" lines, in the nested makes too.
MAKEFLAGS += --no-print-directory
BUILD := build
SANITIZE_BUILD := build-sanitize
BENCH_BUILD := build-bench
FUZZ_BUILD := build-fuzz
WINDOWS_BUILD := build-win
# As cmake/wine.cmake names it for the builds' tests.
WINE := /usr/lib/wine/wine64
CMAKE_FLAGS := -DQELM_WERROR=ON
# Each run's results stay in the tree's test-results*.xml, where the CI looks
# for skips.
CTEST := ctest --output-on-failure -j2 --output-junit
# Runs the tests of tree $(1) with the ctest options $(3) and the environment
# settings $(4), keeping the results in $(1)/$(2), then names every test
# skipped there with its reason.
define run_tests
cd $(1) && $(4) $(CTEST) $(2) $(3)
@./scripts/skipped-tests $(1)/$(2)
endef
# A toolchain file counts only when a tree is first configured, and CMake warns
# that one given with -D to a configured tree was not used; given in the
# environment, it is taken for a new tree and left alone for an existing one.
WINDOWS_TOOLCHAIN := CMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake
FUZZ_PACKAGES := clang-14 libclang-rt-14-dev
FUZZ_CMAKE := cmake -S . -B $(FUZZ_BUILD) $(CMAKE_FLAGS) -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQELM_TESTS=OFF -DQELM_FUZZ=ON -DQELM_SANITIZE=address,undefined
FUZZ_SECONDS ?= 60
DIST := dist
# The time every package gives its files: the commit's, so that the same
# commit packs to the same bytes.
SOURCE_DATE_EPOCH ?= $(shell git log -1 --format=%ct 2>/dev/null || date +%s)
# Each cross build as <tree suffix>:<Debian's GNU triplet>, built with the
# toolchain file cmake/<triplet>.cmake; qemu-user runs its programs here.
CROSS_TARGETS := aarch64:aarch64-linux-gnu armhf:arm-linux-gnueabihf s390x:s390x-linux-gnu \
  i386:i686-linux-gnu armel:arm-linux-gnueabi mipsel:mipsel-linux-gnu \
  mips64el:mips64el-linux-gnuabi64 ppc64el:powerpc64le-linux-gnu riscv64:riscv64-linux-gnu
CROSS_NAMES := $(foreach target,$(CROSS_TARGETS),$(firstword $(subst :, ,$(target))))
CROSS_BUILDS := $(addprefix build-,$(CROSS_NAMES))
CROSS_PACKAGES := qemu-user-static \
  $(foreach target,$(CROSS_TARGETS),g++-$(lastword $(subst :, ,$(target))))
CROSS_TRIPLETS := $(foreach target,$(CROSS_TARGETS),$(lastword $(subst :, ,$(target))))
# The cross trees are made two side by side, each its own target of a make of
# two jobs, which keeps each tree's test report in one piece. (Expanded in the
# recipe, where make must see $(MAKE) to hand its jobs down.)
CROSS_MAKE = $(MAKE) -j2 --output-sync=target
# Configures the cross tree build-$* with the CMake options given and builds
# the targets given. Its make shares the two jobs of the make that runs it
# (the +), so that one tree compiles while another links or configures.
define cross_build
CMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/$(lastword $(subst :, ,$(filter $*:%,$(CROSS_TARGETS)))).cmake \
  cmake -S . -B build-$* $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release $(1) >/dev/null
+cmake --build build-$* $(2)
endef

.PHONY: all windows package-windows cross test test-windows test-cross test-reproducible \
  install uninstall package package-cross release clean bench fuzz \
  $(addprefix cross-,$(CROSS_NAMES)) $(addprefix test-cross-,$(CROSS_NAMES))

all:
	./scripts/ensure-packages cmake g++ make libsimde-dev
	cmake -S . -B $(BUILD) -DQELM_WERROR=OFF -DCMAKE_BUILD_TYPE=Release -DQELM_TESTS=OFF >/dev/null
	cmake --build $(BUILD) --target qelm compressed_documents -j2

# The Windows program, cross-built with MinGW-w64 and linked statically.
windows:
	./scripts/ensure-packages cmake make g++-mingw-w64-x86-64-posix libsimde-dev
	$(WINDOWS_TOOLCHAIN) cmake -S . -B $(WINDOWS_BUILD) -DQELM_WERROR=OFF -DCMAKE_BUILD_TYPE=Release \
	  -DQELM_TESTS=OFF >/dev/null
	cmake --build $(WINDOWS_BUILD) --target qelm -j2

# The Linux program for each of CROSS_TARGETS, cross-built with Debian's
# toolchains and linked statically.
cross:
	./scripts/ensure-packages cmake make $(CROSS_PACKAGES)
	$(CROSS_MAKE) $(addprefix cross-,$(CROSS_NAMES))

$(addprefix cross-,$(CROSS_NAMES)): cross-%:
	$(call cross_build,-DQELM_TESTS=OFF,--target qelm compressed_documents)

package-cross: cross
	for tree in $(CROSS_BUILDS); do (cd $$tree && cpack -G DEB >/dev/null) || exit 1; done

test:
	./scripts/ensure-packages cmake g++ make libsimde-dev libgtest-dev man-db lintian \
	  $(FUZZ_PACKAGES)
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release -DQELM_TESTS=ON >/dev/null
	cmake --build $(BUILD) -j2
	$(call run_tests,$(BUILD),test-results.xml,-LE 'windows|cross')
	@echo "Again with the portable cipher kernels:"
	$(call run_tests,$(BUILD),test-results-portable.xml,-LE 'windows|cross',QELM_KERNELS=portable)
	@echo "Again under AddressSanitizer and UndefinedBehaviorSanitizer:"
	cmake -S . -B $(SANITIZE_BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DQELM_TESTS=ON -DQELM_SANITIZE=address,undefined >/dev/null
	cmake --build $(SANITIZE_BUILD) -j2
	$(call run_tests,$(SANITIZE_BUILD),test-results.xml)
	@echo "Each fuzzer briefly, from its seed corpus:"
	$(FUZZ_CMAKE) -DQELM_FUZZ_SECONDS=5 >/dev/null
	cmake --build $(FUZZ_BUILD) -j2 --target fuzzers
	$(call run_tests,$(FUZZ_BUILD),test-results.xml)
	$(MAKE) test-windows
	$(MAKE) test-cross
	$(MAKE) test-reproducible

# $(WINDOWS_BUILD)/qelm-VERSION-win64.zip and the installer
# $(WINDOWS_BUILD)/qelm-VERSION-win64.msi: qelm.exe, README.txt and LICENSE.txt.
package-windows: windows
	./scripts/ensure-packages zip wixl msitools
	cmake --build $(WINDOWS_BUILD) --target package_windows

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
	  g++-mingw-w64-x86-64-posix wine64 zip wixl msitools libsimde-dev
	$(WINDOWS_TOOLCHAIN) cmake -S . -B $(WINDOWS_BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release \
	  -DQELM_TESTS=ON '-DCMAKE_CROSSCOMPILING_EMULATOR=$(CURDIR)/scripts/wine-run;$(WINE)' >/dev/null
	cmake --build $(WINDOWS_BUILD) -j2
	@# One prefix for every Wine run; Wine's helpers write to the log, not a pipe.
	test -f $(WINDOWS_BUILD)/wine-prefix/system.reg || \
	  WINEPREFIX=$(CURDIR)/$(WINDOWS_BUILD)/wine-prefix WINEDEBUG=-all \
	  $(WINE) wineboot -i >$(WINDOWS_BUILD)/wine-session.log 2>&1 </dev/null
	$(call run_tests,$(WINDOWS_BUILD),test-results.xml)
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release -DQELM_TESTS=ON \
	  -DQELM_WINDOWS_PROGRAM=$(CURDIR)/$(WINDOWS_BUILD)/qelm.exe >/dev/null
	cmake --build $(BUILD) --target qelm_windows_tests -j2
	$(call run_tests,$(BUILD),test-results-windows.xml,-L windows)

# Each cross build with its unit tests and package; then, from the $(BUILD)
# tree, files exchanged between each cross build's program and the x86-64
# one, the size limits on each, and each package unpacked and run.
test-cross:
	./scripts/ensure-packages cmake g++ make libsimde-dev libgtest-dev googletest dpkg $(CROSS_PACKAGES)
	$(CROSS_MAKE) $(addprefix test-cross-,$(CROSS_NAMES))
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release -DQELM_TESTS=ON \
	  -DQELM_CROSS_BUILDS="$$(echo $(addprefix $(CURDIR)/,$(CROSS_BUILDS)) | tr ' ' ';')" >/dev/null
	cmake --build $(BUILD) --target qelm_cross_tests -j2
	$(call run_tests,$(BUILD),test-results-cross.xml,-L cross)

# One cross tree, configured once with its tests, so that the program, its
# package and the tests come from one build; then its unit tests under its
# emulator, in one emulator process.
$(addprefix test-cross-,$(CROSS_NAMES)): test-cross-%:
	$(call cross_build,-DQELM_TESTS=ON)
	cd build-$* && cpack -G DEB >/dev/null
	$(call run_tests,build-$*,test-results.xml)

# Each program of the trees built above, built again from a copy of the
# sources elsewhere, must be the same bytes.
test-reproducible:
	./scripts/built-alike $(BUILD) $(WINDOWS_BUILD):cmake/mingw-w64-x86_64.cmake \
	  $(join $(addsuffix :cmake/,$(CROSS_BUILDS)),$(addsuffix .cmake,$(CROSS_TRIPLETS)))

# Every package, new, in $(DIST)/ with the file of their SHA-256 sums.
release: export SOURCE_DATE_EPOCH := $(SOURCE_DATE_EPOCH)
release:
	rm -rf $(DIST)
	rm -f $(BUILD)/*.deb $(addsuffix /*.deb,$(CROSS_BUILDS)) $(WINDOWS_BUILD)/qelm-*-win64.*
	$(MAKE) package package-cross package-windows
	mkdir -p $(DIST)
	cp $(BUILD)/*.deb $(addsuffix /*.deb,$(CROSS_BUILDS)) $(WINDOWS_BUILD)/qelm-*-win64.zip \
	  $(WINDOWS_BUILD)/qelm-*-win64.msi $(DIST)/
	cd $(DIST) && sha256sum -- * >SHA256SUMS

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

# Under $(DESTDIR)$(PREFIX), with the list of what was installed beside it, so
# that uninstall (given the same PREFIX and DESTDIR) needs no build tree.
install: all
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --component qelm --prefix $(PREFIX) --strip

uninstall:
	cmake -D DESTDIR="$(DESTDIR)" -D MANIFEST="$(DESTDIR)$(PREFIX)/share/qelm/installed_files.txt" \
	  -P packaging/uninstall.cmake

package: all
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) $(WINDOWS_BUILD) $(CROSS_BUILDS) \
	  $(DIST)
