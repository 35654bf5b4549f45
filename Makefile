# The two commands a user needs: `make run` and `make test`.
JOBS ?= $(shell nproc)
# The plain Release build that a packager makes, which is what users run, with
# warnings as errors. The sanitizer build is lighter.
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOLVE_WERROR=ON
SANITIZE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
	-DKOLVE_SANITIZE=ON -DKOLVE_BENCH=OFF -DKOLVE_WERROR=ON -DKOLVE_ATARI800_DIR=$(CURDIR)/build/atari800

# What `make run` builds: the launcher and the demo world, whose target
# names the programs the demo needs (the one that lays it out and the tools
# it puts at the tool paths).
RUN_TARGETS = kolve kolve-demo-world

.PHONY: all deps deps-run test-deps build run deb test test-plain test-sanitize bench fuzz fuzz-long \
	clean

all: build

deps:
	@bash scripts/install-deps.sh

# Only what building and running the launcher needs: no test kit.
deps-run:
	@bash scripts/install-deps.sh --run

# What building the tests' atari800 needs on top (scripts/build-atari800.sh).
test-deps:
	@bash scripts/install-deps.sh autoconf automake pkg-config libsdl2-dev

build: deps
	@cmake -S . -B build $(CMAKE_FLAGS) -DKOLVE_TESTS=ON -DKOLVE_BENCH=ON >/dev/null
	@cmake --build build -j $(JOBS)

# The first screen of a fresh clone comes as soon as the launcher is built:
# a tree configured here for the first time leaves out the tests and the
# benchmarks, which need the test kit (`make build` and `make test` put them
# back), and only the programs the demo runs are built.
run: deps-run
	@cmake -S . -B build $(CMAKE_FLAGS) \
		$(if $(wildcard build/CMakeCache.txt),,-DKOLVE_TESTS=OFF -DKOLVE_BENCH=OFF) >/dev/null
	@cmake --build build -j $(JOBS) --target $(RUN_TARGETS)
	@bash scripts/run-demo.sh

# The Debian package, made by CPack from the build above: build/kolve_*.deb.
deb: build
	@cd build && cpack -G DEB

test: test-plain test-sanitize

# atari800 is built once, in build/atari800, and the sanitizer build's tests
# run that same one.
test-plain: build test-deps
	@JOBS=$(JOBS) cmake --build build --target atari800
	@ctest --test-dir build --output-on-failure -j $(JOBS)

test-sanitize: test-deps
	@cmake -S . -B build-sanitize $(SANITIZE_FLAGS) >/dev/null
	@cmake --build build-sanitize -j $(JOBS)
	@JOBS=$(JOBS) cmake --build build-sanitize --target atari800
	@ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build-sanitize --output-on-failure -j $(JOBS) -LE terminal

bench: build
	@JOBS=$(JOBS) bash scripts/run-bench.sh

fuzz: deps
	@bash scripts/run-fuzz.sh

# Every fuzz target to ten million executions (or 30 minutes), four at a
# time, then longer soak runs with other seeds.
fuzz-long: build
	@bash scripts/run-fuzz.sh long

clean:
	rm -rf build build-sanitize build-fuzz
