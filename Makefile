# Kurvix: the two everyday commands are `make run` and `make test`. Each target
# does one thing; `make help` lists them.
BUILD_DIR    ?= build
ASAN_DIR     ?= build-asan
BUILD_TYPE   ?= RelWithDebInfo
JOBS         ?= $(shell nproc)
PREFIX       ?= /usr/local
DESTDIR      ?=
BENCH_ARGS   ?=
XBENCH_ARGS  ?=
CMAKE_FLAGS  ?=
CLANG_FORMAT ?= clang-format-19
DIST_DIR     ?= dist
# `make soak`: how long, how many events, events per seed, seeds side by side.
SOAK_SECONDS ?= 60
SOAK_EVENTS  ?= 0
SOAK_STEPS   ?= 10000
SOAK_JOBS    ?= 1
SOAK_BUILD   ?= $(BUILD_DIR)
# `make fuzz`: seconds to run, and where the fuzzer builds.
FUZZ_SECONDS ?= 600
FUZZ_DIR     ?= build-fuzz

FORMAT_DIRS  := src tests bench fuzz
FORMAT_FILES  = $(shell find $(FORMAT_DIRS) -name '*.cpp' -o -name '*.h' | sort)

# What a desktop may export that the suite must not depend on: display scaling,
# font DPI, a style and platform theme, German and Swedish locales, a HOME nobody
# (root included) can write to, XDG folders that do not exist, a Wayland session.
HOSTILE_ENVIRONMENT := \
	QT_SCALE_FACTOR=1.5 'QT_SCREEN_SCALE_FACTORS=2;1' QT_FONT_DPI=120 \
	QT_STYLE_OVERRIDE=windows QT_QPA_PLATFORMTHEME=gtk3 QT_ENABLE_HIGHDPI_SCALING=1 \
	QT_AUTO_SCREEN_SCALE_FACTOR=1 QT_SCALE_FACTOR_ROUNDING_POLICY=PassThrough \
	LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 LC_NUMERIC=sv_SE.UTF-8 LANGUAGE=sv:de \
	HOME=/dev/null/home XDG_CONFIG_HOME=/dev/null/config XDG_DATA_HOME=/dev/null/data \
	XDG_CACHE_HOME=/dev/null/cache XDG_STATE_HOME=/dev/null/state \
	XDG_RUNTIME_DIR=/nonexistent/runtime XDG_CONFIG_DIRS=/nonexistent/xdg \
	XDG_DATA_DIRS=/nonexistent/share XDG_CURRENT_DESKTOP=KDE XDG_SESSION_TYPE=wayland \
	QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-kurvix-none

.PHONY: all help deps configure build run test test-normal test-hostile test-asan \
	format format-check bench bench-export bench-x bench-data bench-live fuzz soak install uninstall deb clean

all: build

help:
	@echo "make deps          install the Debian packages that are missing (scripts/install-deps)"
	@echo "make build         configure and build $(BUILD_DIR) (program and tests, no benchmarks)"
	@echo "make run           deps, then build and start the program"
	@echo "make test          deps, format-check, then the suite: normal build, once more"
	@echo "                   under a hostile environment, and the sanitizer build"
	@echo "make format        clang-format the sources in place"
	@echo "make format-check  fail if a source is not formatted"
	@echo "make bench         build and run the benchmarks"
	@echo "make bench-export  kurvix --export against gnuplot and matplotlib"
	@echo "make bench-x       the real program from outside on Xvfb, against a plain Qt program,"
	@echo "                   a bare Qt window and matplotlib (XBENCH_ARGS)"
	@echo "make bench-data    data files of 10^6 to 10^8 rows exported by kurvix, gnuplot, kst2 and"
	@echo "                   matplotlib, side by side (BENCH_ARGS, e.g. --folder DIR to keep them)"
	@echo "make bench-live    a growing file followed by the window, beside kst2 and feedgnuplot"
	@echo "                   --stream: CPU per 1,000 rows a second, the greatest rate shown"
	@echo "                   within 33 ms, CPU at rest (BENCH_ARGS)"
	@echo "make fuzz          the data reader and the expression parser under libFuzzer with ASan"
	@echo "                   and UBSan, FUZZ_SECONDS each; new inputs join their corpora"
	@echo "make soak          the random-event exerciser on fresh seeds (SOAK_SECONDS, SOAK_EVENTS)"
	@echo "make install       install what make build built (PREFIX, DESTDIR)"
	@echo "make uninstall     remove what make install installed"
	@echo "make deb           the Debian package from a clean clone, into $(DIST_DIR)/"
	@echo "make clean         remove $(BUILD_DIR) and $(ASAN_DIR)"

deps:
	@scripts/install-deps

$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DCMAKE_INSTALL_PREFIX=$(PREFIX) \
		-DKURVIX_WERROR=ON $(CMAKE_FLAGS)

configure: $(BUILD_DIR)/CMakeCache.txt

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: deps configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target kurvix
	$(BUILD_DIR)/src/kurvix

# The stages in order; where one fails, the line says which did not run.
TEST_STAGES := format-check test-normal test-hostile test-asan

test: deps
	@set -- $(TEST_STAGES); \
	while [ $$# -gt 0 ]; do \
		stage=$$1; shift; \
		$(MAKE) $$stage || { \
			if [ $$# -gt 0 ]; then \
				echo "make test: $$stage failed; not run: $$*" >&2; \
			else \
				echo "make test: $$stage failed" >&2; \
			fi; \
			exit 1; }; \
	done

test-normal: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# The same suite again with the hostile environment exported: the tests' own
# clean environment (tests/CMakeLists.txt) must hold against it.
test-hostile: build
	env $(HOSTILE_ENVIRONMENT) ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

test-asan:
	cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DKURVIX_SANITIZE=ON -DKURVIX_BUILD_BENCH=OFF \
		-DKURVIX_WERROR=ON $(CMAKE_FLAGS)
	cmake --build $(ASAN_DIR) -j $(JOBS)
	ctest --test-dir $(ASAN_DIR) --output-on-failure -j $(JOBS)

format:
	$(CLANG_FORMAT) -i $(FORMAT_FILES)

format-check:
	@command -v $(CLANG_FORMAT) >/dev/null || { \
		echo "format-check: $(CLANG_FORMAT) is missing (make deps installs it)" >&2; exit 1; }
	@$(CLANG_FORMAT) --dry-run -Werror $(FORMAT_FILES) || { \
		echo "format-check: run 'make format' ($(CLANG_FORMAT)) and commit the result" >&2; exit 1; }
	@echo "format-check: $(words $(FORMAT_FILES)) files formatted"

# The benchmarks are not part of `make build`; this builds and runs them.
bench: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target kurvix_benches
	$(BUILD_DIR)/bench/kurvix_bench $(BENCH_ARGS)

# kurvix --export as a whole process against gnuplot's png and pngcairo terminals
# and matplotlib's savefig; installs gnuplot-nox and python3-matplotlib first.
# The data reader and the expression parser under libFuzzer (clang), for
# FUZZ_SECONDS each; their corpora in tests/data/corpus and tests/function/corpus,
# which the suite reads back as regression cases.
fuzz:
	@scripts/install-deps fuzz
	CXX=clang++ cmake -S fuzz -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(FUZZ_DIR) -j $(JOBS)
	mkdir -p $(FUZZ_DIR)/found
	$(FUZZ_DIR)/reader_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=4096 -jobs=$(JOBS) \
		-workers=$(JOBS) -artifact_prefix=$(FUZZ_DIR)/ $(FUZZ_DIR)/found tests/data/corpus
	$(FUZZ_DIR)/reader_fuzz -merge=1 tests/data/corpus $(FUZZ_DIR)/found
	mkdir -p $(FUZZ_DIR)/found-functions
	$(FUZZ_DIR)/function_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=512 -jobs=$(JOBS) \
		-workers=$(JOBS) -artifact_prefix=$(FUZZ_DIR)/ $(FUZZ_DIR)/found-functions \
		tests/function/corpus
	$(FUZZ_DIR)/function_fuzz -merge=1 tests/function/corpus $(FUZZ_DIR)/found-functions

# A 10^6-row file of two columns exported to PNG by kurvix and by gnuplot's png
# terminal in the same run (BENCH_ARGS, e.g. --rounds 9).
bench-data: build
	@scripts/install-deps bench
	cmake --build $(BUILD_DIR) -j $(JOBS) --target kurvix_walk_file -- --no-print-directory
	/usr/bin/python3 bench/data_bench.py --kurvix $(BUILD_DIR)/src/kurvix \
		--walk $(BUILD_DIR)/bench/kurvix_walk_file $(BENCH_ARGS)

bench-export: build
	@scripts/install-deps bench
	/usr/bin/python3 bench/export_bench.py --kurvix $(BUILD_DIR)/src/kurvix $(BENCH_ARGS)

# A file growing at steady rates, followed by the real window on an Xvfb server of its
# own, beside kst2 and feedgnuplot --stream (BENCH_ARGS, e.g. --seconds 10).
bench-live: configure
	@scripts/install-deps live
	cmake $(BUILD_DIR) >/dev/null
	cmake --build $(BUILD_DIR) -j $(JOBS) --target kurvix kurvix_livebench -- --no-print-directory
	$(BUILD_DIR)/bench/kurvix_livebench --kurvix $(BUILD_DIR)/src/kurvix $(BENCH_ARGS)

# The real executable from outside, on an Xvfb server of its own, beside a plain Qt
# program, a bare Qt window and matplotlib (XBENCH_ARGS, e.g. --rounds 3). It
# installs what it needs first: scripts/install-deps bench.
bench-x: configure
	@scripts/install-deps bench
	cmake $(BUILD_DIR) >/dev/null
	cmake --build $(BUILD_DIR) -j $(JOBS) --target kurvix_xbenches -- --no-print-directory
	$(BUILD_DIR)/bench/kurvix_xbench --kurvix $(BUILD_DIR)/src/kurvix \
		--peer $(BUILD_DIR)/bench/plain_qt_peer \
		--matplotlib bench/peers/matplotlib_peer.py --python /usr/bin/python3 $(XBENCH_ARGS)

soak: $(if $(filter $(SOAK_BUILD),$(BUILD_DIR)),configure)
	cmake --build $(SOAK_BUILD) -j $(JOBS) --target test_exerciser_seed1
	SOAK_SECONDS=$(SOAK_SECONDS) SOAK_EVENTS=$(SOAK_EVENTS) SOAK_STEPS=$(SOAK_STEPS) \
		SOAK_JOBS=$(SOAK_JOBS) scripts/soak $(SOAK_BUILD)

# Installs what `make build` built; it builds nothing (so `sudo make install`
# never compiles as root) and never runs apt.
install:
	@if [ ! -x $(BUILD_DIR)/src/kurvix ]; then \
		echo "install: $(BUILD_DIR) is not built; run 'make build' first (as yourself)" >&2; \
		exit 1; fi
	DESTDIR=$(DESTDIR) cmake --install $(BUILD_DIR) --prefix $(PREFIX)

uninstall:
	@if [ -f $(BUILD_DIR)/install_manifest.txt ]; then \
		while IFS= read -r f || [ -n "$$f" ]; do rm -f "$(DESTDIR)$$f"; done < $(BUILD_DIR)/install_manifest.txt; \
	else echo "nothing installed from $(BUILD_DIR)"; fi

# The Debian package, built from a clean clone of the committed tree.
deb:
	scripts/build-deb $(DIST_DIR)

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR)
