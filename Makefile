# The two commands a user needs: `make run` and `make test`.
JOBS ?= $(shell nproc)
# -O2 without debug information: the fastest build that tests what users run
# (GCC 12 warns falsely at -O3). The sanitizer build is lighter still.
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG"
SANITIZE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
	-DKOLVE_SANITIZE=ON -DKOLVE_BENCH=OFF

.PHONY: all deps build run test test-plain test-sanitize bench fuzz clean

all: build

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake -S . -B build $(CMAKE_FLAGS) >/dev/null
	@cmake --build build -j $(JOBS)

run: build
	@bash scripts/run-demo.sh

test: test-plain test-sanitize

test-plain: build
	@ctest --test-dir build --output-on-failure -j $(JOBS)

test-sanitize: deps
	@cmake -S . -B build-sanitize $(SANITIZE_FLAGS) >/dev/null
	@cmake --build build-sanitize -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build-sanitize --output-on-failure -j $(JOBS) -LE terminal

bench: build
	@JOBS=$(JOBS) bash scripts/run-bench.sh

fuzz: deps
	@bash scripts/run-fuzz.sh

clean:
	rm -rf build build-sanitize build-fuzz
