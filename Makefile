# Quick start: `make play` installs what is missing, builds and starts the game;
# `make test` installs what is missing, builds the debug build and runs every test.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: play test build-release build-debug deps bench clean

deps:
	@scripts/install-deps

build-release: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

build-debug: deps
	@cmake --preset debug >/dev/null
	@cmake --build --preset debug -j $(JOBS)

play: build-release
	@scripts/play $(ARGS)

test: build-debug
	@ctest --preset debug -j $(JOBS)

bench: build-release
	@scripts/run-benchmarks

clean:
	rm -rf build
