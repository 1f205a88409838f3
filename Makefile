# Ondara: the two commands that do all the set-up on a fresh Debian 12 machine are
#   make run    builds and starts the English edition with the sample archive
#   make test   builds and passes every test
BUILD   ?= build
JOBS    ?= $(shell nproc)
CMAKE_FLAGS ?=
# Warnings are errors in these builds (a plain cmake build leaves them warnings).
WERROR  ?= ON
FUZZ_SECONDS ?= 60
PREFIX  ?= /usr/local

.PHONY: tidy
.PHONY: all setup setup-run configure configure-run build run run-it test test-sanitize bench fuzz install clean web serve deb test-deb

all: build

setup:
	@bash scripts/setup.sh

# Everything: the programs, the command line, the tests and the benchmarks.
configure: setup
	@cmake -S . -B $(BUILD) -DONDARA_WERROR=$(WERROR) -DONDARA_TESTS=ON -DONDARA_BENCH=ON \
	  -DONDARA_CLI=ON $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# make run and run-it install and build only what the window programs need: a build tree that
# is not there yet is configured without the tests, the benchmarks and the command line (a
# later make build or make test adds them); one that is there is kept as it is.
setup-run:
	@bash scripts/setup.sh --run

configure-run: setup-run
	@[ -f $(BUILD)/CMakeCache.txt ] || cmake -S . -B $(BUILD) -DONDARA_WERROR=$(WERROR) \
	  -DONDARA_TESTS=OFF -DONDARA_BENCH=OFF -DONDARA_CLI=OFF $(CMAKE_FLAGS) >/dev/null

run: configure-run
	@cmake --build $(BUILD) -j $(JOBS) --target ondara_en
	@mkdir -p $(BUILD)/run && cp data/NOMI.RTM $(BUILD)/run/NOMI.RTM
	@cd $(BUILD)/run && ../ondara_en

run-it: configure-run
	@cmake --build $(BUILD) -j $(JOBS) --target ondara_it
	@mkdir -p $(BUILD)/run && cp data/NOMI.RTM $(BUILD)/run/NOMI.RTM
	@cd $(BUILD)/run && ../ondara_it

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-sanitize:
	@$(MAKE) --no-print-directory test BUILD=build-sanitize CMAKE_FLAGS="-DONDARA_SANITIZE=ON -DONDARA_BENCH=OFF"

# clang-tidy with the checks of .clang-tidy over the tree's sources (CI runs it).
tidy: build
	@BUILD=$(BUILD) JOBS=$(JOBS) bash scripts/clang_tidy.sh

# Installs the programs, desktop entries and icon into PREFIX (DESTDIR=... stages them).
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package, built with dpkg-buildpackage from a copy of the tree in build-deb/ and
# checked with lintian; test-deb then checks the built .deb unpacked into a staging root.
deb:
	@JOBS=$(JOBS) bash scripts/deb.sh

test-deb: deb build
	@cd $(BUILD) && ONDARA_DEB=$$(ls $(CURDIR)/build-deb/ondara_*.deb | grep -v dbgsym) \
	  ctest --output-on-failure -R '^Deb\.'

# Prints the speed, idle, start-up and memory figures with their targets.
bench: configure
	@BUILD=$(BUILD) bash scripts/bench.sh

# Runs each fuzz target for FUZZ_SECONDS seconds (default 60).
fuzz: setup
	@FUZZ_SECONDS=$(FUZZ_SECONDS) bash scripts/fuzz.sh

clean:
	rm -rf build build-*

# The web edition: web/ondara_en.html and web/ondara_it.html with their .js and .wasm (emscripten),
# and a server for web/ on this machine only.
WEB_BUILD ?= build-web
WEB_PORT  ?= 8000
WEB_NODE_PATH ?= /usr/share/nodejs

# The icons are drawn by ondara_icon built for this machine, in the native build tree.
web: configure
	@cmake --build $(BUILD) -j $(JOBS) --target ondara_icon
	@NODE_PATH=$(WEB_NODE_PATH) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DONDARA_WERROR=$(WERROR) \
	  -DONDARA_ICON_TOOL=$(abspath $(BUILD))/tools/ondara_icon >/dev/null
	@NODE_PATH=$(WEB_NODE_PATH) cmake --build $(WEB_BUILD) -j $(JOBS) --target ondara_web

# Sends each file's gzip copy to a browser that takes it, with cache headers; / is the index
# page that links both editions.
serve: web
	@/usr/bin/python3 scripts/serve_web.py --port $(WEB_PORT) web
