# Entry points for building, running and testing. Each target installs what is
# missing first: make build and make run what building and running need, the
# other targets also what the tests and tools use (scripts/install-deps).
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLORIA_WARNINGS_AS_ERRORS=ON

# Tests need a display for the window; without one they run on a virtual X
# server of their own.
ifeq ($(strip $(DISPLAY)),)
WITH_DISPLAY = scripts/with-display
else
WITH_DISPLAY =
endif

.PHONY: deps deps-test build build-for-tests run test stress fuzz bench lint package \
	screenshots clean

FUZZ_SECONDS ?= 60
STRESS_RUNS ?= 50

define configure_and_build
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j $(JOBS)
endef

deps:
	@scripts/install-deps run

deps-test:
	@scripts/install-deps test

build: deps
	$(configure_and_build)

# The same build, with what the tests need installed first.
build-for-tests: deps-test
	$(configure_and_build)

run: build
	@scripts/check-display ./$(BUILD_DIR)/velloria
	./$(BUILD_DIR)/velloria

# Every test, the suite again built with the address and undefined
# behaviour sanitizers, and a fixed budget of the decoder's fuzzer.
test: build-for-tests
	$(WITH_DISPLAY) ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)
	$(WITH_DISPLAY) scripts/test-sanitized
	scripts/fuzz-check

# The tests that use a display, STRESS_RUNS times on a loaded machine and once
# on two cores; not part of make test.
stress: build-for-tests
	BUILD_DIR=$(BUILD_DIR) scripts/stress $(STRESS_RUNS)

# Runs the decoder's fuzzer for FUZZ_SECONDS (make fuzz FUZZ_SECONDS=3600).
fuzz: deps-test
	scripts/fuzz $(FUZZ_SECONDS)

# Release build of the benchmarks; prints one table of ratios. The script
# starts its own virtual display when there is none.
bench: deps-test
	scripts/bench

# clang-tidy, cppcheck and clang-format over the project's own code, from a
# build directory of their own (build-lint).
lint: deps-test
	scripts/lint

# A Debian package of the program, in build/.
package: build-for-tests
	cd $(BUILD_DIR) && cpack -G DEB

# Pictures of the real program for the README, in docs/screenshots/.
screenshots: build-for-tests
	scripts/screenshots

clean:
	rm -rf $(BUILD_DIR) build-fuzz build-bench build-sanitize build-lint
