# Thin wrapper over the CMake presets. `make run` and `make test` set up what they need.
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: deps build install deb run test test-long screenshot windows bench fuzz clean

deps:
	@scripts/install-deps

# Only the program and its icons: the tests and benchmarks are built by `make test` and `make bench`.
build: deps
	cmake --preset release >/dev/null
	cmake --build --preset release --target tintara wayland_session accessibility desktop-icons -j $(JOBS)

# Into $(PREFIX), staged under $(DESTDIR) when it is set; build/release/install_manifest.txt
# lists what was written.
install: build
	DESTDIR=$(DESTDIR) cmake --install build/release --prefix $(PREFIX)

# build/release/tintara_VERSION_ARCH.deb
deb: build
	cd build/release && cpack

run: build
	@scripts/run-on-display build/release/bin/tintara

test: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	cd build/asan && ctest --output-on-failure -j $(JOBS)

# The long runs: 300,000 random input events, an hour of simulated sampling
# (36,000 ticks) on the headless platform, and a 15-minute sampling soak on Xvfb.
test-long: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	cmake --build --preset asan --target random_input_long soak_long x11_soak_long

screenshot: build
	scripts/screenshot build/release/bin/tintara tintara.png

windows: deps
	cmake --preset windows-i686 >/dev/null
	cmake --build --preset windows-i686 --target all windows_zip -j $(JOBS)
	cmake --preset windows-x86_64 >/dev/null
	cmake --build --preset windows-x86_64 -j $(JOBS)

bench: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)
	scripts/bench build/release

# Ten minutes of every fuzz target; a crashing input lands in build/fuzz/runs/TARGET/.
fuzz: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz --target fuzzers -j $(JOBS)
	for t in fuzz_decode_bmp fuzz_decode_icon_group fuzz_x11_selection; do \
	    fuzz/run.sh build/fuzz $$t build/fuzz/runs -max_total_time=600 || exit 1; done

clean:
	rm -rf build
