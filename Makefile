# Entry points for building, running and testing. Each target installs what is missing first.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLORIA_WARNINGS_AS_ERRORS=ON

# Tests need a display for the window; without one they run under a virtual X server.
ifeq ($(strip $(DISPLAY)),)
WITH_DISPLAY = xvfb-run -a -s "-screen 0 1280x1024x24"
else
WITH_DISPLAY =
endif

.PHONY: deps build run test fuzz bench lint package screenshots clean

FUZZ_SECONDS ?= 60

deps:
	@scripts/install-deps

build: deps
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/velloria

# Every test, the suite again built with the address and undefined
# behaviour sanitizers, and a fixed budget of the decoder's fuzzer.
test: build
	$(WITH_DISPLAY) ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)
	$(WITH_DISPLAY) scripts/test-sanitized
	scripts/fuzz-check

# Runs the decoder's fuzzer for FUZZ_SECONDS (make fuzz FUZZ_SECONDS=3600).
fuzz: deps
	scripts/fuzz $(FUZZ_SECONDS)

# Release build of the benchmarks; prints one table of ratios. The script
# starts its own virtual display when there is none.
bench: deps
	scripts/bench

# clang-tidy, cppcheck and clang-format over the project's own code.
lint: deps
	scripts/lint

# A Debian package of the program, in build/.
package: build
	cd $(BUILD_DIR) && cpack -G DEB

# Pictures of the real program for the README, in docs/screenshots/.
screenshots: build
	scripts/screenshots

clean:
	rm -rf $(BUILD_DIR) build-fuzz build-bench build-sanitize
