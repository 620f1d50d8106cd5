# Moxelund: set up, build, play and test.
BUILD ?= build
TYPE ?= RelWithDebInfo
SANITIZE ?= 0
JOBS ?= $(shell nproc)

.PHONY: all deps configure build play test bench assets-check clean FORCE

all: build

deps:
	@scripts/install-deps.sh

# Configure only when the build folder is new (no build.ninja), its options changed or a
# CMake file is newer than the last configure; otherwise the build starts at once.
CONFIGURED := $(BUILD)/.configured-$(TYPE)-sanitize$(SANITIZE)
CMAKE_FILES := $(shell find . -path ./$(BUILD) -prune -o -path './build*' -prune -o \
                 \( -name CMakeLists.txt -o -name '*.cmake' \) -print)

configure: $(CONFIGURED)

$(CONFIGURED): $(CMAKE_FILES) $(if $(wildcard $(BUILD)/build.ninja),,FORCE)
	@scripts/install-deps.sh
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(TYPE) -DMOX_SANITIZE=$(SANITIZE) >/dev/null
	@rm -f $(BUILD)/.configured-* && touch $@

FORCE:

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
