# make run   installs what is missing, builds, opens the window
# make test  installs what is missing, builds, runs every test (Tk tests under Xvfb, the Windows
#            half under wine)
# make install PREFIX=/opt/vantrel   lays out bin/, lib/, share/ (DESTDIR=... stages it elsewhere)
# make package      the .deb, in $(OUT)/
# make screenshots  redraws docs/*.png from the built program under Xvfb
# make windows-deps cross-builds Tcl/Tk, libcrypto and pixman for Windows into a cache
#                   outside the clone (scripts/windows-deps), or reuses it; prints its folder
# make windows      vantrel.exe and its folder, $(OUT)/windows/win, cross-built with mingw-w64
#                   against those; run it with `make run-windows` (wine)
# make package-windows  the Windows download in $(OUT)/: vantrel-<version>-win64.zip and the
#                   NSIS installer vantrel-<version>-win64-setup.exe; SIGNED_EXE=<file> ships
#                   that signed copy of vantrel.exe instead of the one just built
OUT        ?= out
BUILD_TYPE ?= RelWithDebInfo
JOBS       ?= $(shell nproc)
WERROR     ?= $(or $(VANTREL_WERROR),OFF)
XVFB       := xvfb-run -a -s "-screen 0 1280x800x24"
PREFIX     ?= /usr/local

.PHONY: all deps deps-run build run test test-windows test-sanitize test-tsan fuzz bench install \
        package screenshots format-check docs-check lint windows-deps windows run-windows \
        package-windows clean

all: build

deps-run:
	@bash scripts/install-deps run

deps:
	@bash scripts/install-deps all

$(OUT)/CMakeCache.txt:
	cmake -S . -B $(OUT) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DVANTREL_WERROR=$(WERROR)

build: deps-run $(OUT)/CMakeCache.txt
	cmake --build $(OUT) -j $(JOBS)

run: build
	./$(OUT)/vantrel

test: deps
	cmake -S . -B $(OUT) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DVANTREL_WERROR=$(WERROR) -DVANTREL_TESTS=ON
	cmake --build $(OUT) -j $(JOBS)
	$(XVFB) ctest --test-dir $(OUT) --output-on-failure

test-windows: deps
	cmake -S . -B $(OUT) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DVANTREL_WERROR=$(WERROR) -DVANTREL_TESTS=ON
	cmake --build $(OUT) -j $(JOBS)
	$(XVFB) ctest --test-dir $(OUT) -L windows --output-on-failure

# Every test but the Windows half and the package, Tk tests included, under AddressSanitizer +
# UBSan (test-sanitize) and under ThreadSanitizer (test-tsan). Any report fails the test.
SAN_CONFIG = -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_WERROR=$(WERROR) -DVANTREL_TESTS=ON \
             -DVANTREL_WINDOWS_TESTS=OFF
SAN_SUPP   = $(CURDIR)/tests/sanitizers
test-sanitize: deps
	cmake -S . -B $(OUT)-asan $(SAN_CONFIG) -DVANTREL_SANITIZE=ON
	cmake --build $(OUT)-asan -j $(JOBS) --target unit_tests ui_tests vantrel test_program wm_close
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	LSAN_OPTIONS=suppressions=$(SAN_SUPP)/lsan.supp:print_suppressions=0 \
	  $(XVFB) ctest --test-dir $(OUT)-asan -LE package --output-on-failure

test-tsan: deps
	cmake -S . -B $(OUT)-tsan $(SAN_CONFIG) -DVANTREL_TSAN=ON
	cmake --build $(OUT)-tsan -j $(JOBS) --target unit_tests ui_tests vantrel test_program wm_close
	TSAN_OPTIONS=suppressions=$(SAN_SUPP)/tsan.supp:halt_on_error=1:second_deadlock_stack=1 \
	  $(XVFB) ctest --test-dir $(OUT)-tsan -LE package --output-on-failure

# libFuzzer targets (clang, ASan + UBSan), each for FUZZ_SECONDS. New inputs go to
# $(OUT)-fuzz/corpus/<target>; a crash leaves its input as $(OUT)-fuzz/<target>-crash-*.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := drop_list lines_decode win_quote milestones app_exec_link pe_imports png_decode
fuzz: deps
	cmake -S fuzz -B $(OUT)-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=
	cmake --build $(OUT)-fuzz -j $(JOBS)
	@for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(OUT)-fuzz/corpus/$$t; \
	  if $(OUT)-fuzz/$${t}_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=4096 \
	       -artifact_prefix=$(OUT)-fuzz/$$t- $(OUT)-fuzz/corpus/$$t fuzz/corpus/$$t \
	       > $(OUT)-fuzz/$$t.log 2>&1; then \
	    echo "fuzz $$t: $$(grep -o 'Done [0-9]* runs' $(OUT)-fuzz/$$t.log), no failure"; \
	  else \
	    tail -n 40 $(OUT)-fuzz/$$t.log; echo "fuzz $$t: FAILED"; exit 1; \
	  fi; \
	done

# Function benchmarks, then start-up (instructions and CPU), idle, memory and log flood against
# wish peers (bench/run.sh). Valgrind is installed for this target only.
bench: deps
	@bash scripts/install-deps bench
	cmake -S . -B $(OUT) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DVANTREL_WERROR=$(WERROR) -DVANTREL_BENCH=ON
	cmake --build $(OUT) --target benchmarks vantrel -j $(JOBS)
	$(OUT)/bench/output_bench
	$(XVFB) $(OUT)/bench/scaled_image_bench
	$(XVFB) bench/run.sh $(OUT)

# The tree is relocatable (the program finds its images from its own folder), so any prefix
# works; the binary is installed stripped.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(OUT) --prefix "$(PREFIX)" --strip

# cpack builds what is missing of $(OUT) itself (dependencies from dpkg-shlibdeps); lintian,
# desktop-file-validate and appstreamcli check the result in `make test`.
package: build
	cd $(OUT) && cpack -G DEB

screenshots: deps build
	scripts/screenshots $(OUT)

WIN_OUT := $(OUT)/windows
windows: deps
	deps=$$(bash scripts/windows-deps) && \
	cmake -S . -B $(WIN_OUT) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake \
	      -DCMAKE_BUILD_TYPE=Release -DVANTREL_WINDOWS_DEPS="$$deps" -DVANTREL_WERROR=$(WERROR) \
	      -DVANTREL_PACKAGE_DIR=$(abspath $(OUT)) -DVANTREL_SIGNED_EXE="$(abspath $(SIGNED_EXE))"
	cmake --build $(WIN_OUT) -j $(JOBS)

package-windows: windows
	cmake --build $(WIN_OUT) --target package_windows

# Under wine, in a prefix of its own, on this display.
run-windows: windows
	WINEPREFIX=$(CURDIR)/$(OUT)/wineprefix-run WINEDEBUG=-all wine $(WIN_OUT)/win/vantrel.exe

# The tree stays as clang-format (.clang-format) writes it; CI fails on any difference.
format-check:
	clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.hpp' '*.c')
# Markdown lint (mdl) and spelling (codespell) of the docs, comments and scripts.
docs-check: deps
	scripts/check-docs
# clang-tidy (.clang-tidy) over src/, for Linux and for Windows (scripts/lint); any finding fails.
lint: deps $(OUT)/CMakeCache.txt
	JOBS=$(JOBS) scripts/lint $(OUT)

windows-deps: deps
	@scripts/windows-deps

clean:
	rm -rf $(OUT)
