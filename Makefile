# Two commands for a fresh Debian 12 machine:
#   make run   installs what is missing, builds, starts the jukebox
#   make test  installs what is missing, builds, runs every test
# one more for the parsers of outside bytes:
#   make fuzz  runs every fuzz target for FUZZ_SECONDS seconds (default 300)
# and one for installing it as a Debian package:
#   make deb   builds build-deb/quaverly_<version>_<arch>.deb and runs lintian on it
.PHONY: run test fuzz deb deps configure build test-main test-asan test-tsan clean

JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B build -G Ninja $(CMAKE_FLAGS) >/dev/null

# Everything: the program, its tests and the benchmarks.
build: configure
	@cmake --build build -j $(JOBS)

# Only the program and what it reads beside it (skins, help pages).
run: configure
	@cmake --build build -j $(JOBS) --target quaverly
	@bash scripts/run-jukebox.sh build/quaverly

test: deps
	@bash scripts/run-tests.sh

FUZZ_SECONDS ?= 300
fuzz: deps
	@FUZZ_SECONDS=$(FUZZ_SECONDS) JOBS=$(JOBS) bash scripts/run-fuzz.sh

# With Debian's own tools (debian/, dpkg-buildpackage), from a copy of the
# tree in build-deb/: neither the tree nor build/ is touched.
deb: deps
	@JOBS=$(JOBS) bash scripts/build-deb.sh build-deb

clean:
	rm -rf build build-asan build-tsan build-fuzz build-deb
