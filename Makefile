# The two commands of the README: `make run` and `make test`. Both set up everything first.
JOBS ?= $(shell nproc)
PLAYER_ARGS ?=

.PHONY: all deps configure build run test test-asan bench clean

all: build

deps:
	@bash scripts/install-deps

configure: deps
	@cmake --preset release >/dev/null

build: configure
	@cmake --build --preset release -j $(JOBS)

run: build
	./build/release/apps/player/orlimet-player $(PLAYER_ARGS)

test: build
	@ctest --preset release -j $(JOBS)

test-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --preset asan -j $(JOBS)

bench: build
	@cmake --build --preset release --target run-benchmarks

clean:
	rm -rf build
