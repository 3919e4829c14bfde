# The two commands of the README: `make play` and `make test`. Each sets up what it needs.
.PHONY: play test deps build build-asan test-release test-asan bench bench-governor scores scores-bench fuzz soak format check-format clean web serve-web bench-web

ARGS ?=
# Where make serve-web listens: every interface, so that a phone on the same network can open it.
WEB_HOST ?= 0.0.0.0
WEB_PORT ?= 8080

# Without a display (and without --headless) a short demo plays offscreen into build/demo/.
play: build
ifeq ($(DISPLAY)$(WAYLAND_DISPLAY)$(findstring --headless,$(ARGS)),)
	@echo "make play: no display (DISPLAY and WAYLAND_DISPLAY are unset): playing a short demo offscreen"
	@SDL_VIDEODRIVER=offscreen ./build/release/kelpira --demo build/demo $(ARGS)
else
	./build/release/kelpira $(ARGS)
endif

test: test-release test-asan

deps:
	@bash scripts/install-deps

build: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release

build-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan

test-release: build
	ctest --preset release -j$$(nproc)

test-asan: build-asan
	ctest --preset asan -j$$(nproc)

web: deps
	@bash scripts/build-web

# The page as `make scores` deploys it, on WEB_HOST:WEB_PORT: its board is the score service
# beside it, on the same origin.
serve-web: web build
	@SCORES_HOST=$(WEB_HOST) SCORES_PORT=$(WEB_PORT) bash scripts/run-scores

bench-web: deps
	@bash scripts/test-browser --bench

# The frame governor in the window and the page, side by side (the window needs the release build).
bench-governor: build
	@bash scripts/test-browser --bench governor

bench: build
	./build/release/bench/kelpira_bench
	./build/release/bench/kelpira_bench_table

# The online score service over a private Redis behind nginx, for local play (SCORES_PORT is
# nginx's, SCORES_SERVICE_PORT the service's on loopback, REDIS_PORT).
scores: build
	@bash scripts/run-scores

scores-bench: build
	./build/release/scores/bench/kelpira-scores-bench
	./build/release/scores/bench/kelpira-verify-bench

# Each libFuzzer target for FUZZ_SECONDS (clang, ASan + UBSan).
FUZZ_SECONDS ?= 60
fuzz: deps
	@bash scripts/install-deps fuzz
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz
	@bash scripts/fuzz $(FUZZ_SECONDS)

# Autoplayed games from the title for SOAK_SECONDS of wall time, then the checks.
SOAK_SECONDS ?= 600
soak: build
	@bash scripts/soak $(SOAK_SECONDS)

format:
	clang-format -i $$(git ls-files '*.h' '*.cpp')

# Fails, naming the files, when any file is not as the repo's .clang-format writes it.
check-format: deps
	@clang-format --dry-run -Werror $$(git ls-files '*.h' '*.cpp')

clean:
	rm -rf build
