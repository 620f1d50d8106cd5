# Moxelund: set up, build, play and test.
BUILD ?= build
TYPE ?= RelWithDebInfo
SANITIZE ?= 0
JOBS ?= $(shell nproc)

WEB_BUILD ?= build-web
WEB_PORT ?= 8930
export NODE_PATH ?= /usr/share/nodejs

.PHONY: all deps configure build play test bench assets-check clean FORCE web web-serve web-test web-bench web-node-deps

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
	@bench/story.py $(BUILD)
	@$(MAKE) --no-print-directory web-bench BUILD=$(BUILD) TYPE=$(TYPE) JOBS=$(JOBS)

assets-check: build
	cmake --build $(BUILD) --target assets-check

# The web build: the page, moxelund.js, moxelund.wasm and moxelund.data in $(WEB_BUILD)/.
web: configure
	@cmake --build $(BUILD) -j $(JOBS) --target assets
	@scripts/build-web-libs.sh $(WEB_BUILD)/deps
	@emcmake cmake -S hosts/web -B $(WEB_BUILD)/cmake -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DMOX_WEB_DEPS=$(abspath $(WEB_BUILD))/deps/prefix -DMOX_ASSETS=$(abspath $(BUILD))/assets \
	  -DMOX_WEB_OUT=$(abspath $(WEB_BUILD)) >/dev/null
	@cmake --build $(WEB_BUILD)/cmake -j $(JOBS)

# The browser tests: Debian's chromium, headless, against the page on loopback.
web-test: build web web-node-deps
	@cd tests/web && MOX_WEB_BUILD=$(abspath $(WEB_BUILD)) MOX_DRIVER=$(abspath $(BUILD))/moxelund node run.js

# The web build's figures (part of make bench).
web-bench: build web web-node-deps
	@cd tests/web && MOX_WEB_BUILD=$(abspath $(WEB_BUILD)) MOX_DRIVER=$(abspath $(BUILD))/moxelund node bench.js

# Chromium and puppeteer-core (from npm; it drives the system chromium, downloads none).
web-node-deps:
	@scripts/install-web-deps.sh
	@cd tests/web && { [ -d node_modules/puppeteer-core ] || npm ci --no-audit --no-fund --loglevel=error; }

web-serve: web
	@echo "Open the URL below; index.html?script=scenarios/level1.txt runs a driver script in the page."
	@python3 tests/web/serve.py --root $(WEB_BUILD) --port $(WEB_PORT) --mount /scenarios=tests/scenarios

clean:
	rm -rf $(BUILD)
