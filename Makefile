# Thin wrapper over the CMake presets. `make run` and `make test` set up what they need:
# each installs the Debian package lists of scripts/packages/ it uses (run: build and run
# the program; test: the tests, benchmarks and fuzzers; windows: the Windows cross-build).
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: build install uninstall deb run test test-long screenshot windows bench fuzz clean

# The release preset configures the program alone (its modules and icons): the tests and
# benchmarks are built by `make test` and `make bench`.
build:
	@scripts/install-deps run
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

# Into $(PREFIX), staged under $(DESTDIR) when it is set; build/release/install_manifest.txt
# lists what was written, install_folders.txt the folders made for it.
install: build
	DESTDIR=$(DESTDIR) scripts/install-tree install build/release $(PREFIX)

# What `make install` wrote, and the folders it made that are left empty (the same DESTDIR).
uninstall:
	DESTDIR=$(DESTDIR) scripts/install-tree uninstall build/release

# build/release/tintara_VERSION_ARCH.deb
deb: build
	cd build/release && cpack

# Says at once when there is no display, before anything is installed or built.
run:
	@scripts/run-on-display --check
	@$(MAKE) --no-print-directory build
	@scripts/run-on-display build/release/bin/tintara

# A test that fails is run once more: the end-to-end tests drive real desktops
# (gnome-shell, kwin, Wine, Orca) whose own races can lose one run; its first
# failure stays in the output.
test:
	@scripts/install-deps run test windows
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	cd build/asan && ctest --output-on-failure --repeat until-pass:2 -j $(JOBS)

# The long runs: 300,000 random input events, an hour of simulated sampling
# (36,000 ticks) on the headless platform, and a 15-minute sampling soak on Xvfb.
test-long:
	@scripts/install-deps run test windows
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	cmake --build --preset asan --target random_input_long soak_long x11_soak_long

# The README's picture: the window as it opens, framed by openbox on a private Xvfb.
screenshot: build
	@scripts/install-deps test
	scripts/screenshot build/release/bin/tintara docs/tintara.png

windows:
	@scripts/install-deps run windows
	cmake --preset windows-i686 >/dev/null
	cmake --build --preset windows-i686 --target all windows_zip -j $(JOBS)
	cmake --preset windows-x86_64 >/dev/null
	cmake --build --preset windows-x86_64 -j $(JOBS)

bench:
	@scripts/install-deps run test
	cmake --preset bench >/dev/null
	cmake --build --preset bench -j $(JOBS)
	scripts/bench build/bench

# Ten minutes of every fuzz target; a crashing input lands in build/fuzz/runs/TARGET/.
fuzz:
	@scripts/install-deps run test
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz --target fuzzers -j $(JOBS)
	for t in fuzz_decode_bmp fuzz_decode_icon_group fuzz_x11_selection; do \
	    fuzz/run.sh build/fuzz $$t build/fuzz/runs -max_total_time=600 || exit 1; done

clean:
	rm -rf build
