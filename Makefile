# Front door: `make test` and `make run` install what they need, configure,
# build and run. Everything below goes through the CMake presets.

JOBS ?= $(shell nproc)

BUILD_PACKAGES := cmake g++ make binutils libgtest-dev

.PHONY: all deps build test test-release test-sanitize clean

all: build

deps:
	@tools/ensure-packages $(BUILD_PACKAGES)

build: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

test: test-release test-sanitize

test-release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	ctest --preset release -j $(JOBS)

test-sanitize: deps
	cmake --preset sanitize
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

clean:
	rm -rf build
