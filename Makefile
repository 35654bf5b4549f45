# The two commands a user needs: `make run` and `make test`.
JOBS ?= $(shell nproc)
# The plain Release build that a packager makes, which is what users run, with
# warnings as errors. The sanitizer build is lighter.
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOLVE_WERROR=ON
SANITIZE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
	-DKOLVE_SANITIZE=ON -DKOLVE_BENCH=OFF -DKOLVE_WERROR=ON -DKOLVE_ATARI800_DIR=$(CURDIR)/build/atari800

.PHONY: all deps test-deps build run deb test test-plain test-sanitize bench fuzz fuzz-long clean

all: build

deps:
	@bash scripts/install-deps.sh

# What building the tests' atari800 needs on top (scripts/build-atari800.sh).
test-deps:
	@bash scripts/install-deps.sh autoconf automake pkg-config libsdl2-dev

build: deps
	@cmake -S . -B build $(CMAKE_FLAGS) >/dev/null
	@cmake --build build -j $(JOBS)

run: build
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
