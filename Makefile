# The two commands of the README, and the tasks around them.
#   make run    set up if needed, build the plug-in and the simulated host,
#               load the plug-in into the simulated host with the files of
#               examples/ and print what happened in a dozen lines
#               (make run DETAIL=1: the whole report after them)
#   make test   set up if needed, build, run every test under Wine (ctest),
#               and build and run natively the checker and the tests that need
#               no Windows (settings lookup, the guide's messages)
#   make package  build dist/tarquell-<version>.zip for players and modders
#   make bench  build, then print hook, install-time and size figures, and the
#               checker's times on 100,000 weapon types (asserts nothing)
#   make fuzz   build the native fuzz targets of the two table readers and run
#               each for FUZZ_SECONDS (default 300); any finding fails it

SHELL := /bin/bash
BUILD := build/mingw
export WINEPREFIX ?= $(CURDIR)/build/wineprefix
export WINEDEBUG ?= -all
export WINEDLLOVERRIDES ?= mscoree,mshtml=

.PHONY: all setup configure build run test native package bench fuzz clean

all: build

setup:
	@bash scripts/setup.sh

$(BUILD)/CMakeCache.txt: CMakeLists.txt CMakePresets.json cmake/mingw-i686.cmake | setup
	cmake --preset mingw >/dev/null

configure: setup $(BUILD)/CMakeCache.txt

build: configure
	cmake --build --preset mingw

# Only what the run loads: the plug-in and the simulated host.
run: configure
	cmake --build --preset mingw --target tarquell simhost
	@TQ_DETAIL=$(DETAIL) bash scripts/with-wine.sh bash scripts/run-example.sh

test: build native
	@bash scripts/with-wine.sh ctest --preset mingw
	ctest --preset native

# The checker and the tests that need no Windows, built for this machine.
native: setup
	@bash scripts/setup.sh tests
	cmake --preset native >/dev/null
	cmake --build --preset native

package: build
	@bash scripts/package.sh

bench: build native
	@bash scripts/with-wine.sh bash scripts/bench.sh
	@bash scripts/check-bench.sh

fuzz:
	@bash scripts/fuzz.sh

clean:
	rm -rf build dist
