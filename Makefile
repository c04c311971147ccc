# Entry points for building, running and testing. Each target installs what is
# missing first: make build and make run what building and running need, the
# other targets also what the tests and tools use (scripts/install-deps).
#
# make build and make test share one build tree (the "default" preset of
# CMakePresets.json): make build configures it without the tests, make test
# with them, and switching back and forth rebuilds nothing of the program.
# The noisy steps (packages, configuring, compiling) keep their output in
# logs under $(BUILD_DIR)/logs and say what they are doing.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
LOGS = $(BUILD_DIR)/logs

# Tests need a display for the window; without one they run on a virtual X
# server of their own.
ifeq ($(strip $(DISPLAY)),)
WITH_DISPLAY = scripts/with-display
else
WITH_DISPLAY =
endif

.PHONY: deps deps-test build build-for-tests run test tsan stress fuzz bench lint package \
	screenshots samples clean

FUZZ_SECONDS ?= 60
FUZZ_WORKERS ?= 1
STRESS_RUNS ?= 50

# configure_and_build TESTING: the build tree with the tests ON or OFF.
define configure_and_build
	@scripts/step $(LOGS)/configure.log "configuring $(BUILD_DIR)" -- \
		cmake --preset default -B $(BUILD_DIR) -DBUILD_TESTING=$(1) $(CMAKE_FLAGS)
	@scripts/step $(LOGS)/build.log "compiling in $(BUILD_DIR)" -- \
		cmake --build $(BUILD_DIR) -j $(JOBS)
endef

deps:
	@VELLORIA_LOG_DIR=$(LOGS) scripts/install-deps run

deps-test:
	@VELLORIA_LOG_DIR=$(LOGS) scripts/install-deps test

build: deps
	$(call configure_and_build,OFF)

# The same tree with the tests, and what they need installed first.
build-for-tests: deps-test
	$(call configure_and_build,ON)

run: build
	@scripts/check-display ./$(BUILD_DIR)/velloria
	./$(BUILD_DIR)/velloria

# Every test, the suite again built with the address and undefined
# behaviour sanitizers, the decoder's tests with the thread sanitizer, and a
# fixed time of each picture fuzzer. A test that leaves anything in the
# temporary directory fails (scripts/run-tests).
test: build-for-tests
	$(WITH_DISPLAY) scripts/run-tests $(BUILD_DIR)
	$(WITH_DISPLAY) scripts/test-sanitized
	scripts/test-threads
	scripts/fuzz-check

# The decoder's tests with the thread sanitizer, the slow ones included.
tsan: deps-test
	scripts/test-threads --all

# The tests that use a display, STRESS_RUNS times on a loaded machine and once
# on two cores; not part of make test.
stress: build-for-tests
	BUILD_DIR=$(BUILD_DIR) scripts/stress $(STRESS_RUNS)

# Runs each picture fuzzer (the bitmap decoder's and the whole seam's) for
# FUZZ_SECONDS, in FUZZ_WORKERS processes
# (make fuzz FUZZ_SECONDS=480 FUZZ_WORKERS=8).
fuzz: deps-test
	scripts/fuzz $(FUZZ_SECONDS) $(FUZZ_WORKERS)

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

# The sample pictures the picture dialog opens on, in samples/.
samples: build
	scripts/samples

clean:
	rm -rf $(BUILD_DIR) build-fuzz build-bench build-sanitize build-lint build-tsan
