# make run: install what is missing, build, start the meter.
# make test: install what is missing, build, run every test.
BUILD ?= build
TSAN_BUILD ?= build-tsan
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DFLOWTALLY_WERROR=ON
endif

.PHONY: deps build run test test-tsan clean

deps:
	@scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	scripts/run-meter $(BUILD)/flowtally

# The whole suite; the core (worker, tick, files) runs first under ThreadSanitizer.
test: build test-tsan
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-tsan: deps
	cmake -S . -B $(TSAN_BUILD) -DFLOWTALLY_GUI=OFF -DFLOWTALLY_SANITIZE=thread $(CMAKE_FLAGS)
	cmake --build $(TSAN_BUILD) -j $(JOBS)
	ctest --test-dir $(TSAN_BUILD) --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(TSAN_BUILD)

# Benchmarks (root): capture at a ladder of rates beside tcpdump, then the idle meter.
.PHONY: bench
bench: build
	bench/capture/run $(BUILD)
	bench/idle/run $(BUILD)
