# Front door: `make run` and `make test` install the Debian packages they
# need, configure, build and run. Everything below goes through the CMake
# presets.

JOBS ?= $(shell nproc)

# Building the program and its tests.
BUILD_PACKAGES := cmake g++ make binutils pkg-config libgtest-dev libbenchmark-dev qt6-base-dev qt6-base-private-dev \
	libgl-dev libfast-float-dev fonts-ipafont-gothic libxcb1-dev libxcb-shm0-dev libxcb-present-dev libxcb-xfixes0-dev \
	libxcb-res0-dev libx11-dev libxext-dev libxdamage-dev libxcb-randr0-dev libwayland-dev wayland-protocols
# Running the window tests on a real X server with and without a window manager,
# on a headless Wayland compositor (and its Xwayland), through the accessibility
# bus (AT-SPI) on a session bus of its own, and the static analysis.
TEST_PACKAGES := xvfb xauth xdotool openbox x11-utils wmctrl xrestop weston xwayland qt6-wayland clang-tidy \
	at-spi2-core python3-pyatspi dbus-daemon
# The Windows program: mingw-w64 cross-compilers, and Wine to run it (`wine`
# puts its commands, wineserver among them, on the path).
WINDOWS_PACKAGES := mingw-w64 wine64 wine
# The compiler of the 32-bit Windows program that goes into the zip.
WINDOWS_CXX ?= i686-w64-mingw32-g++
# The web program (emscripten), and Node with Chromium and Firefox ESR to test
# it; Python's http.server for `make serve-web` and the update test. npm too,
# where Node came without it (Debian's nodejs does; a nodejs package from
# elsewhere may carry its own).
WEB_PACKAGES := emscripten nodejs chromium firefox-esr libfast-float-dev python3 fonts-ipafont-gothic
# Where `make serve-web` serves the web program, on 127.0.0.1, and the
# port the web benchmark serves it on.
WEB_PORT ?= 8000
WEB_BENCH_PORT ?= 18159
# The fuzz targets: clang with its sanitizer and libFuzzer runtimes, and
# clang-tidy, which checks them.
FUZZ_PACKAGES := clang libclang-rt-14-dev clang-tidy
# Installing and packaging, and checking what they produce: dpkg-shlibdeps
# (with `file`, which CPack uses to find executables), the menu-entry and
# metadata validators, lintian, and an SVG renderer that draws the icon.
PACKAGE_PACKAGES := dpkg-dev file desktop-file-utils appstream lintian librsvg2-bin
# Where `make install` puts the program, and the build it takes it from.
PREFIX ?= /usr/local
INSTALLED_BUILD ?= build/release
# How long `make fuzz` runs each fuzz target, in seconds.
FUZZ_SECONDS ?= 300

.PHONY: all build run install uninstall package package-windows test test-release test-sanitize test-fuzz test-windows \
	windows fuzz soak screenshot bench clean web serve-web test-web bench-web web-test-packages

all: build

build:
	@tools/ensure-packages $(BUILD_PACKAGES)
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

run: build
	build/release/window/qt/Velmora

# The program, its menu entry, icon, metadata, manual page and copyright
# under PREFIX (and DESTDIR, when given). It installs what `make` built and
# builds only when nothing is, so that `sudo make install` leaves the build
# alone. The program goes in stripped, as in the Debian package: its debug
# information stays in the build.
install: $(INSTALLED_BUILD)/CMakeCache.txt
	cmake --install $(INSTALLED_BUILD) --prefix $(PREFIX) --strip

# Removes what `make install` puts under PREFIX (and DESTDIR).
uninstall: $(INSTALLED_BUILD)/CMakeCache.txt
	cmake -DBUILD=$(INSTALLED_BUILD) -DPREFIX=$(PREFIX) -P tools/uninstall.cmake

build/release/CMakeCache.txt:
	$(MAKE) build

# The Debian package and the web zip in build/package, from the Linux packages
# alone. Where the Windows cross compiler is already installed, the Windows zip
# too; it is never installed for this.
package: build web $(if $(shell command -v $(WINDOWS_CXX)),package-windows)
	@tools/ensure-packages $(PACKAGE_PACKAGES)
	cpack --config build/release/CPackConfig.cmake -B build/package
	cpack --config build/web/CPackConfig.cmake -B build/package
	@ls -1 build/package/*.deb build/package/*-web.zip

# The 32-bit Windows zip in build/package, installing mingw-w64 if missing.
package-windows:
	@tools/ensure-packages mingw-w64
	cmake --preset windows-x86
	cmake --build --preset windows-x86 -j $(JOBS)
	cpack --config build/windows-x86/CPackConfig.cmake -B build/package
	@ls -1 build/package/*windows*.zip

test: test-release test-sanitize test-fuzz test-windows test-web

test-release:
	@tools/ensure-packages $(BUILD_PACKAGES) $(TEST_PACKAGES) $(PACKAGE_PACKAGES)
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	ctest --preset release -j $(JOBS) -LE 'windows|web'

test-sanitize:
	@tools/ensure-packages $(BUILD_PACKAGES) $(TEST_PACKAGES) $(PACKAGE_PACKAGES)
	cmake --preset sanitize
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

# The Windows program, 32-bit (build/windows-x86) and 64-bit (build/windows-x64).
windows:
	@tools/ensure-packages $(WINDOWS_PACKAGES)
	cmake --preset windows-x86
	cmake --build --preset windows-x86 -j $(JOBS)
	cmake --preset windows-x64
	cmake --build --preset windows-x64 -j $(JOBS)

# Both builds' headers and resources, and both under Wine: the core's frames
# against the Linux build's, and a whole session on Xvfb. The 32-bit build needs
# Wine's 32-bit loader; on a kernel that runs no 32-bit programs its runs are
# skipped, saying why, and the 64-bit ones still run.
test-windows: windows
	@tools/ensure-packages $(BUILD_PACKAGES) $(TEST_PACKAGES) $(PACKAGE_PACKAGES)
	@tools/ensure-wine32 || echo "Wine's 32-bit loader could not be installed: the 32-bit program is checked by its headers only"
	cmake --preset release -DVELMORA_WINDOWS_X86_BUILD=$(CURDIR)/build/windows-x86 \
		-DVELMORA_WINDOWS_X64_BUILD=$(CURDIR)/build/windows-x64
	cmake --build --preset release -j $(JOBS)
	ctest --preset release -L windows
	@grep -h '^SKIPPED: ' build/release/Testing/Temporary/LastTest.log | sort -u || true

# The web program into build/web/page: index.html, page.js, velmora.js (the
# WebAssembly inside), the icon, the web app manifest and the service worker,
# static files for any web server or to open from the disk.
web:
	@tools/ensure-packages $(WEB_PACKAGES)
	NODE_PATH=/usr/share/nodejs cmake --preset web
	NODE_PATH=/usr/share/nodejs cmake --build --preset web -j $(JOBS)

# Serves the page's files, and only those, on http://127.0.0.1:$(WEB_PORT)/
# until interrupted.
serve-web: web
	python3 -m http.server --bind 127.0.0.1 --directory build/web/page $(WEB_PORT)

# The web build's core under Node against this build's, and the page in
# headless Chromium and Firefox ESR (the test's npm packages from
# tests/web/package-lock.json; none of them downloads a browser).
test-web: web web-test-packages
	cmake --preset release -DVELMORA_WEB_BUILD=$(CURDIR)/build/web
	cmake --build --preset release -j $(JOBS) --target core_listing web_frames
	ctest --preset release -j $(JOBS) -L web
	@grep -h '^SKIPPED: ' build/release/Testing/Temporary/LastTest.log | sort -u || true

# In headless Chromium at 1920 x 1080 for 10 s: frames with exactly one new
# tick, frames per second, the page's tick against the native one, the
# download size; and the time from a cold start to the focused step box.
bench-web: web web-test-packages
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target web_native_tick
	node bench/web_bench.mjs build/web/page build/release/bench/web_native_tick $(WEB_BENCH_PORT)

# What the web tests and benchmark run on: Node, Chromium and Firefox ESR
# from Debian, the npm packages locked in tests/web.
web-test-packages:
	@tools/ensure-packages $(BUILD_PACKAGES) $(WEB_PACKAGES)
	@command -v npm >/dev/null || tools/ensure-packages npm
	cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund

# Each fuzz target briefly (30 s), as part of `make test`.
test-fuzz:
	@tools/ensure-packages $(BUILD_PACKAGES) $(FUZZ_PACKAGES)
	cmake --preset fuzz -DVELMORA_FUZZ_SECONDS=30
	cmake --build --preset fuzz -j $(JOBS)
	ctest --preset fuzz -j $(JOBS)

# Each fuzz target for FUZZ_SECONDS; the corpora grow in build/fuzz/fuzz/corpus.
fuzz:
	@tools/ensure-packages $(BUILD_PACKAGES) $(FUZZ_PACKAGES)
	cmake --preset fuzz -DVELMORA_FUZZ_SECONDS=$(FUZZ_SECONDS)
	cmake --build --preset fuzz -j $(JOBS)
	ctest --preset fuzz -j $(JOBS) --timeout $$(( $(FUZZ_SECONDS) + 120 ))

# The long runs: a million ticks of the real window on a small offscreen
# screen, a minute at full HD on Xvfb, and a longer storm of user actions.
soak: build
	@tools/ensure-packages $(TEST_PACKAGES)
	cmake --build --preset release -j $(JOBS)
	env VELMORA_SOAK_TICKS=1000000 VELMORA_SOAK_SECONDS=60 VELMORA_STORM_SESSIONS=6 VELMORA_STORM_EVENTS=200 \
		ctest --preset release -R 'soak|endurance' -V

# Refreshes the README's picture from the end-to-end test's capture.
screenshot: test-release
	mkdir -p docs
	cp build/release/screenshot.png docs/screenshot.png

clean:
	rm -rf build

# Tick time and memory in-process, then the real program end to end
# maximized on Xvfb under openbox on each of the E2E_SCREENS, every presented
# frame read off the server; then the web program in headless Chromium
# (bench-web).
E2E_SCREENS ?= 1920x1080 3840x2160 7680x4320
bench: build
	@tools/ensure-packages $(TEST_PACKAGES)
	xvfb-run -a -s "-screen 0 3840x2200x24 -nolisten tcp -noreset" env QT_QPA_PLATFORM=xcb \
		XDG_RUNTIME_DIR=$(CURDIR)/build/release/runtime build/release/bench/tick_bench
	for screen in $(E2E_SCREENS); do \
		xvfb-run -a -s "-screen 0 $${screen}x24 -nolisten tcp -noreset" env QT_QPA_PLATFORM=xcb \
			XDG_RUNTIME_DIR=$(CURDIR)/build/release/runtime build/release/bench/e2e_bench || exit 1; \
	done
	$(MAKE) bench-web
