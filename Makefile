# make run: install what is missing, build, start the meter.
# make test: install what is missing, build, run every test.
# make package: the Debian package build/flowtally_<version>_<arch>.deb.
# make package-windows: the Windows installer and portable archive in build-windows/.
BUILD ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
WINDOWS_BUILD ?= build-windows
FUZZ_SECONDS ?= 20
FUZZERS := settings ini day_log month_label report
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DFLOWTALLY_WERROR=ON
endif

# Tests and benchmarks are switched on only by the targets that run them, so
# `make run` builds the program and the capture helper alone.
TESTS_ON := -DBUILD_TESTING=ON
TESTS_OFF := -DBUILD_TESTING=OFF -DFLOWTALLY_BENCH=OFF

.PHONY: deps build program run test test-loaded test-asan test-tsan test-windows fuzz clean package package-test package-windows pictures

deps:
	@scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) $(TESTS_OFF) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	scripts/run-meter $(BUILD)/flowtally

# The program as it ships, a short fuzzing run of each file reader, the core
# (worker, tick, restart, files) under ThreadSanitizer, and last the whole
# suite under AddressSanitizer and UndefinedBehaviorSanitizer (the suite runs
# there only: a second, plain run would cost a minute of CI on two cores and
# find nothing the sanitized run does not). Any sanitizer report fails. Then
# the core and its tests cross-built for Windows, run under Wine.
test: program fuzz test-tsan test-asan test-windows

# The same on two CPUs beside a CPU and an I/O load (scripts/test-loaded).
test-loaded:
	scripts/test-loaded

program: deps
	cmake -S . -B $(BUILD) $(TESTS_OFF) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target flowtally flowtally-capture

# The README's pictures in docs/, as the desktop test takes them of the
# program it runs on the virtual desktop (root, like the test).
pictures: program
	tests/e2e/meter-desktop-test.sh $(BUILD)/flowtally $(BUILD)/pictures
	cp $(BUILD)/pictures/readme-meter.png docs/meter.png
	cp $(BUILD)/pictures/readme-statistics.png docs/statistics.png
	cp $(BUILD)/pictures/readme-chart.png docs/chart.png

# Leaks are looked for in every binary, the GUI ones too (the program under
# the desktop test included); app/LeakSuppressions.cpp names the libraries
# whose own allocations live until exit.
SANITIZER_ENV := UBSAN_OPTIONS=print_stacktrace=1

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) $(TESTS_ON) -DFLOWTALLY_SANITIZE=address,undefined $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	$(SANITIZER_ENV) ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

test-tsan: deps
	cmake -S . -B $(TSAN_BUILD) $(TESTS_ON) -DFLOWTALLY_GUI=OFF -DFLOWTALLY_SANITIZE=thread $(CMAKE_FLAGS)
	cmake --build $(TSAN_BUILD) -j $(JOBS)
	ctest --test-dir $(TSAN_BUILD) --output-on-failure -j $(JOBS) --label-exclude slow

# The Qt-free core, the Win32 program flowtally.exe and their tests built for
# 64-bit Windows with mingw-w64, each test binary run whole under Wine; the
# program itself on a virtual desktop of its own, the interface's counters in
# network namespaces of their own (root).
WINDOWS_CONFIGURE := cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	  -DCMAKE_CROSSCOMPILING_EMULATOR=wine $(TESTS_ON) -DFLOWTALLY_GUI=OFF $(CMAKE_FLAGS)

test-windows: deps
	$(WINDOWS_CONFIGURE)
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	scripts/ctest-under-wine $(WINDOWS_BUILD) -j $(JOBS)

# The Windows installer $(WINDOWS_BUILD)/flowtally-<version>-setup.exe (NSIS:
# per user, no administrator) and the portable flowtally-<version>-portable.zip.
package-windows: deps
	$(WINDOWS_CONFIGURE)
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target windows_packages

# Each reader of outside input under libFuzzer for FUZZ_SECONDS, over its seed
# corpus (tests/fuzz/corpus/<name>, read only) and what earlier runs found
# ($(FUZZ_BUILD)/corpus/<name>). A crash, a sanitizer report or a broken
# property fails the run and leaves the input in $(FUZZ_BUILD)/findings.
fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) $(TESTS_ON) -DCMAKE_CXX_COMPILER=clang++ -DFLOWTALLY_GUI=OFF -DFLOWTALLY_FUZZ=ON \
	  -DFLOWTALLY_SANITIZE=address,undefined $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	@mkdir -p $(FUZZ_BUILD)/findings
	@for name in $(FUZZERS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$name; \
	  echo "fuzz_$$name for $(FUZZ_SECONDS) s"; \
	  $(FUZZ_BUILD)/tests/fuzz/fuzz_$$name -max_total_time=$(FUZZ_SECONDS) -timeout=5 -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ_BUILD)/findings/$$name- \
	    $$([ -f tests/fuzz/$$name.dict ] && echo -dict=tests/fuzz/$$name.dict) \
	    $(FUZZ_BUILD)/corpus/$$name tests/fuzz/corpus/$$name 2>$(FUZZ_BUILD)/fuzz_$$name.log \
	    || { cat $(FUZZ_BUILD)/fuzz_$$name.log; exit 1; }; \
	  grep -E '^(#[0-9]+.*DONE|stat::number_of_executed_units|stat::peak_rss_mb)' $(FUZZ_BUILD)/fuzz_$$name.log; \
	done

# The Debian package, made by CPack with dpkg-shlibdeps for its dependencies;
# package-test builds it, installs it on this machine, checks it, purges it
# (root).
package: deps
	cmake -S . -B $(BUILD) $(TESTS_OFF) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && cpack -G DEB

package-test: package
	tests/package/package-test.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD) $(WINDOWS_BUILD)

# Benchmarks (root): capture at a ladder of rates beside tcpdump, then the
# idle meter, the tick of a meter shown on a virtual desktop, then daily logs from empty to five million records, in process
# and in the running meter.
.PHONY: bench
bench: deps
	cmake -S . -B $(BUILD) -DFLOWTALLY_BENCH=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	bench/capture/run $(BUILD)
	bench/idle/run $(BUILD)
	bench/tick/run $(BUILD)
	$(BUILD)/bench/large_account_bench
	bench/large-account/run $(BUILD)
