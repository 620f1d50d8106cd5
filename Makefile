# Moxelund: set up, build, play and test.
BUILD ?= build
TYPE ?= RelWithDebInfo
SANITIZE ?= 0
JOBS ?= $(shell nproc)

.PHONY: all deps configure build play test bench assets-check clean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(TYPE) -DMOX_SANITIZE=$(SANITIZE) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	./$(BUILD)/moxelund

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b" || exit 1; done
	@bench/noop-build.sh $(MAKE) --no-print-directory BUILD=$(BUILD) TYPE=$(TYPE) JOBS=$(JOBS)

assets-check: build
	cmake --build $(BUILD) --target assets-check

clean:
	rm -rf $(BUILD)
