# Two commands for a fresh Debian 12 machine:
#   make run   installs what is missing, builds, starts the jukebox
#   make test  installs what is missing, builds, runs every test
.PHONY: run test deps build test-main test-asan test-tsan clean

JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake -S . -B build -G Ninja $(CMAKE_FLAGS) >/dev/null
	@cmake --build build -j $(JOBS)

run: build
	@bash scripts/run-jukebox.sh build/quaverly

test: deps
	@bash scripts/run-tests.sh

clean:
	rm -rf build build-asan build-tsan
